// The phone page on the room's port: which opening requests are the page's, the file each target
// routes to, and the answers' heads, on a table of files of the test's own and on the files the
// program carries.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "net/frames.h"
#include "net/page.h"

namespace torvik::net {
namespace {

// The tags keep their double quotes because the tests compare them unchanged with the ETag field.
// The script's text is exactly 10 bytes long, and the HEAD test counts on that length.
const std::vector<PageFile> Files = {
    {"index.html", "text/html; charset=utf-8", "<!DOCTYPE html><p>i</p>", "\"i1\""},
    {"style.css", "text/css; charset=utf-8", "p{}", "\"s1\""},
    {"app.js", "text/javascript; charset=utf-8", "export {};", "\"a1\""},
    {"icon.svg", "image/svg+xml", "<svg/>", "\"v1\""},
};

// An answer taken apart for the checks. Status stays 0 when the bytes hold no complete head, so a
// comparison with a real status then fails.
struct Answer {
  int status = 0;
  std::map<std::string, std::string> head;  // names in lower case
  std::string body;
};

// Splits an answer at its first blank line. The status is the three digits after the nine
// characters of "HTTP/1.1 ". The checks are EXPECT and not ASSERT because gtest's ASSERT macros
// can only return from a void function; hence the explicit return when there is no blank line.
Answer Parse(const std::string& bytes) {
  Answer a;
  const std::size_t end = bytes.find("\r\n\r\n");
  EXPECT_NE(end, std::string::npos);
  if (end == std::string::npos) return a;
  EXPECT_EQ(bytes.substr(0, 9), "HTTP/1.1 ");
  a.status = std::stoi(bytes.substr(9, 3));
  std::size_t at = bytes.find("\r\n");
  // Here at stands on the line break before the next field. For "HTTP/1.1 200 OK", "A: b" and the
  // body "hi", at is 15 and the next break is at 21, so the line is the 4 characters from 17. That
  // break is also end, so the loop stops, and the body starts at 25.
  while (at < end) {
    const std::size_t next = bytes.find("\r\n", at + 2);
    const std::string line = bytes.substr(at + 2, next - at - 2);
    const std::size_t colon = line.find(": ");
    std::string name = line.substr(0, colon);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can be.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A field sent twice is a failure; without this check the map would silently keep only the
    // later value.
    EXPECT_FALSE(a.head.contains(name)) << name;
    a.head[name] = line.substr(colon + 2);
    at = next;
  }
  a.body = bytes.substr(end + 4);
  return a;
}

// What every answer of the port says, whatever it answers.
void ExpectGuarded(const Answer& a, const std::string& what) {
  // A missing field makes at() throw, which gtest reports as a failure of the whole test, so
  // absence is caught as well as a wrong value.
  EXPECT_EQ(a.head.at("connection"), "close") << what;
  EXPECT_EQ(a.head.at("x-content-type-options"), "nosniff") << what;
  EXPECT_EQ(a.head.at("referrer-policy"), "no-referrer") << what;
  EXPECT_EQ(a.head.at("cache-control"), "no-cache") << what;
  EXPECT_EQ(a.head.at("content-security-policy"),
            "default-src 'self'; connect-src 'self' ws:; img-src 'self' data:; style-src 'self'; script-src 'self'; "
            "object-src 'none'; base-uri 'none'; frame-ancestors 'none'")
      << what;
  // ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(a.head.contains("content-length")) << what;
}

// The fields must bring their own line ends, since only the blank line that closes the head is
// added here. Empty fields give a request line followed directly by the blank line.
std::string Request(const std::string& line, const std::string& fields = "Host: 192.168.1.5:47319\r\n") {
  return line + "\r\n" + fields + "\r\n";
}

TEST(NetPage, RoutesAndRefusals) {
  struct Case {
    std::string request;
    HandshakeRead::Kind kind;
    int status;           // the answer's
    std::string file;     // the file answered, for 200
  };
  using K = HandshakeRead::Kind;
  // Targets match by exact spelling: /App.js and /%61pp.js are well formed but name no file, so
  // they get 404, while an escaped dot segment or slash is already refused by the reader with 400.
  // The row with a zero byte gives its length, 11, because a plain literal would end at the zero.
  // The WebSocket row has status 0, which is never compared.
  const std::vector<Case> cases = {
      {Request("GET / HTTP/1.1"), K::Page, 200, "index.html"},
      {Request("GET /?code=ABCD2345&seat=1 HTTP/1.1"), K::Page, 200, "index.html"},
      {Request("GET /index.html HTTP/1.0"), K::Page, 200, "index.html"},
      {Request("GET /style.css HTTP/1.1"), K::Page, 200, "style.css"},
      {Request("GET /app.js?v=2 HTTP/1.1"), K::Page, 200, "app.js"},
      {Request("GET /icon.svg HTTP/1.1"), K::Page, 200, "icon.svg"},
      {Request("GET /nope HTTP/1.1"), K::Page, 404, ""},
      {Request("GET /App.js HTTP/1.1"), K::Page, 404, ""},
      {Request("GET /app.js/ HTTP/1.1"), K::Page, 404, ""},
      {Request("GET /%61pp.js HTTP/1.1"), K::Page, 404, ""},
      {Request("GET /web/phone/app.js HTTP/1.1"), K::Page, 404, ""},
      {Request("POST / HTTP/1.1", "Content-Length: 0\r\n"), K::Page, 405, ""},
      {Request("PUT /app.js HTTP/1.1"), K::Page, 405, ""},
      {Request("DELETE / HTTP/1.1"), K::Page, 405, ""},
      {Request("OPTIONS / HTTP/1.1"), K::Page, 405, ""},
      // Told by the reader, before any route.
      {Request("GET /../etc/passwd HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET /%2e%2e/x HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET /.%2E/x HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET /%2fetc HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET /a\\b HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET /?code=a\\b HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET /%zz HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET /a#b HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET //app.js HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET http://x/ HTTP/1.1"), K::Bad, 400, ""},
      {Request("OPTIONS * HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET /" + std::string(600, 'a') + " HTTP/1.1"), K::Bad, 414, ""},
      {Request("GET / HTTP/2"), K::Bad, 400, ""},
      {Request("GET / HTTP/1.1 x"), K::Bad, 400, ""},
      {Request("GET /  HTTP/1.1"), K::Bad, 400, ""},
      {Request("get / HTTP/1.1"), K::Bad, 400, ""},
      {Request("GET"), K::Bad, 400, ""},
      {"GET / HTTP/1.1\nHost: x\n\n", K::Bad, 400, ""},
      {"GET / HTTP/1.1\r\nHost: x\n\r\n\r\n", K::Bad, 400, ""},
      {Request("GET / HTTP/1.1", "Host x\r\n"), K::Bad, 400, ""},
      {Request("GET / HTTP/1.1", " folded: x\r\n"), K::Bad, 400, ""},
      {Request("GET / HTTP/1.1", std::string("Host: a\0b\r\n", 11)), K::Bad, 400, ""},
      {Request("GET / HTTP/1.1", "Cookie: " + std::string(9000, 'c') + "\r\n"), K::Bad, 431, ""},
      // A WebSocket opening on the same port is still one.
      {Request("GET / HTTP/1.1", "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                 "Sec-WebSocket-Version: 13\r\n"),
       K::Done, 0, ""},
  };
  for (const Case& c : cases) {
    // Cut to 80 characters so that the rows with very long targets or fields keep failure messages
    // readable.
    const std::string what = c.request.substr(0, 80);
    const HandshakeRead h = ReadHandshake(c.request);
    // The kind decides which function may answer below, so a wrong one ends the test instead of
    // going on with a result of another sort.
    ASSERT_EQ(h.kind, c.kind) << what << " " << h.why;
    if (c.kind == K::Done) continue;
    Answer a;
    if (c.kind == K::Bad) {
      EXPECT_EQ(h.status, c.status) << what << " " << h.why;
      EXPECT_FALSE(h.why.empty());
      a = Parse(AnswerRefused(h.status));
    } else {
      // These requests have no body, so the reader must have consumed them to the last byte.
      EXPECT_EQ(h.used, c.request.size()) << what;
      const PageAnswer p = AnswerPage(h, Files);
      EXPECT_EQ(p.status, c.status) << what;
      EXPECT_EQ(p.file == nullptr ? std::string() : std::string(p.file->name), c.file) << what;
      a = Parse(p.bytes);
    }
    EXPECT_EQ(a.status, c.status) << what;
    ExpectGuarded(a, what);
    // Holds for every row reached here because none is a HEAD request; there the length is given
    // without the bytes.
    EXPECT_EQ(a.head.at("content-length"), std::to_string(a.body.size())) << what;
    // Checked both ways: 405 must name the permitted methods, and no other status may carry the
    // field.
    EXPECT_EQ(a.head.contains("allow"), c.status == 405) << what;
    if (c.status == 405) {
      EXPECT_EQ(a.head.at("allow"), "GET, HEAD");
    }
    if (c.status == 200) {
      const PageFile& f = *AnswerPage(h, Files).file;
      EXPECT_EQ(a.body, f.bytes) << what;
      EXPECT_EQ(a.head.at("content-type"), f.type) << what;
      EXPECT_EQ(a.head.at("etag"), f.tag) << what;
    } else {
      EXPECT_EQ(a.head.at("content-type"), "text/plain; charset=utf-8") << what;
      EXPECT_LT(a.body.size(), 40u) << what;
    }
  }
}

TEST(NetPage, RequestsAreReadAsTheyComeAndBadOnesToldEarly) {
  // Byte by byte, a whole request is read only once its last byte is there.
  for (const std::string& r : {Request("GET /?code=ABCD2345&seat=3 HTTP/1.1"), Request("HEAD /app.js HTTP/1.0", "")}) {
    // Starts at 0, so empty input also counts as an unfinished request and not as a bad one.
    for (std::size_t n = 0; n < r.size(); ++n) {
      ASSERT_EQ(ReadHandshake(r.substr(0, n)).kind, HandshakeRead::Kind::More) << n;
    }
    EXPECT_EQ(ReadHandshake(r + "GET").kind, HandshakeRead::Kind::Page);
    // Bytes after the blank line are not counted as used: the three letters of "GET" appended here
    // must stay outside the request.
    EXPECT_EQ(ReadHandshake(r + "GET").used, r.size());
  }
  // A bad request line is told before the rest of the request comes.
  struct Case {
    std::string bytes;
    int status;
  };
  // None of these holds the blank line that ends a head, so each must be refused on what has come
  // so far. The 414 row has not even finished its request line. The last row passes the limit by
  // the 25 bytes of its two good lines.
  const std::vector<Case> early = {
      {"GET / HTTP/2\r\n", 400},
      {"GET /../x HTTP/1.1\r\n", 400},
      {"GET /" + std::string(520, 'a'), 414},
      {"GET / HTTP/1.1\n", 400},
      {"GET / HTTQ", 400},
      {std::string(20, 'G'), 400},
      {"GET / HTTP/1.1\r\nHost: x\r\n" + std::string(MaxHandshakeBytes, 'c'), 431},
  };
  for (const Case& c : early) {
    const HandshakeRead h = ReadHandshake(c.bytes);
    EXPECT_EQ(h.kind, HandshakeRead::Kind::Bad) << c.bytes.substr(0, 40);
    EXPECT_EQ(h.status, c.status) << c.bytes.substr(0, 40);
  }
  // The counterpart of the table: good lines without the closing blank line are waited for, not
  // refused.
  EXPECT_EQ(ReadHandshake("GET / HTTP/1.1\r\nHost: x\r\n").kind, HandshakeRead::Kind::More);
}

TEST(NetPage, HeadAndTheBrowsersOwnCopy) {
  HandshakeRead h = ReadHandshake(Request("HEAD /app.js HTTP/1.1"));
  ASSERT_EQ(h.kind, HandshakeRead::Kind::Page);
  Answer a = Parse(AnswerPage(h, Files).bytes);
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.head.at("content-length"), "10");  // as GET would send, without the bytes
  EXPECT_TRUE(a.body.empty());
  // An error answer to HEAD leaves out its body too.
  a = Parse(AnswerPage(ReadHandshake(Request("HEAD /nope HTTP/1.1")), Files).bytes);
  EXPECT_EQ(a.status, 404);
  EXPECT_TRUE(a.body.empty());

  struct Case {
    std::string ifNoneMatch;
    int status;
  };
  // A weak tag, a list holding the tag and the star all match, so the browser keeps its copy.
  // Another tag, the right letters without quotes and a list with nothing in it do not match, and
  // the file is sent again.
  for (const Case& c : std::vector<Case>{{"\"a1\"", 304}, {"W/\"a1\"", 304}, {"\"x\", \"a1\"", 304}, {"*", 304},
                                         {"\"a2\"", 200}, {"a1", 200}, {",", 200}}) {
    h = ReadHandshake(Request("GET /app.js HTTP/1.1", "If-None-Match: " + c.ifNoneMatch + "\r\n"));
    ASSERT_EQ(h.kind, HandshakeRead::Kind::Page);
    const PageAnswer p = AnswerPage(h, Files);
    a = Parse(p.bytes);
    EXPECT_EQ(a.status, c.status) << c.ifNoneMatch;
    ExpectGuarded(a, c.ifNoneMatch);
    // The tag is sent with 304 as well as with 200.
    EXPECT_EQ(a.head.at("etag"), "\"a1\"");
    EXPECT_EQ(a.body.empty(), c.status == 304) << c.ifNoneMatch;
  }
}

TEST(NetPage, TheProgramsOwnFiles) {
  const std::span<const PageFile> files = PageFiles();
  ASSERT_FALSE(files.empty());
  std::map<std::string, std::string> tags;
  bool index = false;
  for (const PageFile& f : files) {
    const std::string name(f.name);
    EXPECT_FALSE(tags.contains(name)) << name;
    tags[name] = f.tag;
    EXPECT_EQ(f.tag.size(), 22u) << name;
    // Without a dot rfind gives npos, and adding 1 wraps to 0, so the whole name is taken as the
    // extension. An extension missing from the table below leaves the type unchecked.
    const std::string ext = name.substr(name.rfind('.') + 1);
    const std::map<std::string, std::string> types = {{"html", "text/html; charset=utf-8"}, {"css", "text/css; charset=utf-8"},
                                                      {"js", "text/javascript; charset=utf-8"}, {"svg", "image/svg+xml"}};
    if (types.contains(ext)) {
      EXPECT_EQ(f.type, types.at(ext)) << name;
    }
    // With no list given, the answer comes from the program's own files. The query must not affect
    // which file is found.
    const PageAnswer a = AnswerPage(ReadHandshake(Request("GET /" + name + "?code=ABCD2345&seat=2 HTTP/1.1")));
    EXPECT_EQ(a.status, 200) << name;
    // Compares addresses, not contents: the answer must point at the very entry of the list, so
    // PageFiles has to hand out the same storage on each call.
    EXPECT_EQ(a.file, &f) << name;
    if (name == "index.html") {
      index = true;
      // An HTML page, its doctype in either case.
      std::string start(f.bytes.substr(0, 15));
      for (char& c : start) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(start, "<!doctype html>");
      EXPECT_EQ(AnswerPage(ReadHandshake(Request("GET / HTTP/1.1"))).file, &f);
    }
  }
  // The checks on the start page run only if the loop meets it, so its absence has to fail here.
  EXPECT_TRUE(index);
}

}  // namespace
}  // namespace torvik::net
