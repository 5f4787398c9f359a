#include "dialogs/help_window.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <algorithm>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "data/data_files.h"
#include "language/language.h"

namespace torvik {

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("Help"));
  // The play window stays on top; its help has to stay above it to be read.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  browser_->setObjectName(QStringLiteral("HelpText"));
  browser_->setAccessibleName(tr("Правила игры"));
  browser_->setOpenExternalLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(460, 560);
  // At the right of the screen, over the exchange panel, so that the game's buttons on the left
  // ("Выход" among them) stay in reach while the help is read.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(std::max(area.left() + KeepClear, area.right() + 1 - width() - 8), area.top() + 110);
  }
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  // Escape closes it, as a player expects of a help window (the text passes the key on).
  if (event->key() == Qt::Key_Escape) {
    close();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HelpWindow::ShowContext(int context) {
  setWindowTitle(tr("Торвик - подсказка"));
  // The rules in English lie beside the Russian ones.
  QString file = DataFile(QStringLiteral("Thelp.hlp"));
  if (CurrentLanguage() == Language::English && QFileInfo::exists(DataFile(QStringLiteral("Thelp.en.hlp")))) {
    file = DataFile(QStringLiteral("Thelp.en.hlp"));
  }
  if (QFileInfo::exists(file)) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    url.setFragment(QStringLiteral("context%1").arg(context));
    browser_->setSource(url, QTextDocument::HtmlResource);
    // The same file again only scrolls: back to the topic, whatever was read since.
    browser_->scrollToAnchor(url.fragment());
  } else {
    // The viewer reports its own trouble; the game goes on.
    browser_->setPlainText(tr("Файл подсказки Thelp.hlp не найден."));
  }
  show();
  raise();
}

}  // namespace torvik
