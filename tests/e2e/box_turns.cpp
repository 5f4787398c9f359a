// Answers a box COUNT times: every time the top-level window titled TITLE is mapped, it presses
// Return in it (through xdotool, as a person would) and waits until the window is unmapped. The
// box may stay the same native window from one showing to the next, so the mapping and
// unmapping are followed as events rather than by looking for the window.
// usage: box_turns TITLE COUNT   prints the number of boxes answered
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "x_titles.h"

namespace {

// Waits for the next event, at most `ms` milliseconds; nullptr when none came.
xcb_generic_event_t* NextEvent(xcb_connection_t* c, int ms) {
  if (xcb_generic_event_t* event = xcb_poll_for_event(c)) return event;
  pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
  if (poll(&fd, 1, ms) <= 0) return nullptr;
  return xcb_poll_for_event(c);
}

// A window titled `wanted` that is on the screen now, or 0.
xcb_window_t Shown(xcb_connection_t* c, xcb_window_t root, const std::string& wanted) {
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (tree == nullptr) return 0;
  xcb_window_t found = 0;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && found == 0; ++i) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (viewable && WindowTitle(c, children[i]) == wanted) found = children[i];
  }
  std::free(tree);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: box_turns TITLE COUNT\n");
    return 2;
  }
  const std::string wanted = argv[1];
  const int count = std::atoi(argv[2]);
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "box_turns: no X display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);

  int answered = 0;
  xcb_window_t box = Shown(c, root, wanted);
  while (answered < count) {
    // Wait for the box (60 s at most: a turn never takes that long).
    while (box == 0) {
      xcb_generic_event_t* event = NextEvent(c, 60000);
      if (event == nullptr) break;
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
        if (WindowTitle(c, window) == wanted) box = window;
      }
      std::free(event);
    }
    if (box == 0) break;
    // A box caught while it is still being mapped cannot take the focus yet: try again shortly.
    const std::string press = "xdotool windowfocus --sync " + std::to_string(box) + " key Return 2>/dev/null";
    bool pressed = false;
    for (int attempt = 0; attempt < 100 && !pressed; ++attempt) {
      pressed = std::system(press.c_str()) == 0;
      if (!pressed) usleep(20000);
    }
    if (!pressed) break;
    // Wait until it is gone again.
    bool gone = false;
    while (!gone) {
      xcb_generic_event_t* event = NextEvent(c, 10000);
      if (event == nullptr) break;
      const int type = event->response_type & 0x7f;
      if (type == XCB_UNMAP_NOTIFY) gone = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == box;
      if (type == XCB_DESTROY_NOTIFY) gone = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == box;
      std::free(event);
    }
    if (!gone) break;
    ++answered;
    box = 0;
  }
  xcb_disconnect(c);
  std::printf("%d\n", answered);
  return answered == count ? 0 : 1;
}
