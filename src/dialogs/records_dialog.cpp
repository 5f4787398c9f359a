/*
 * Reads the records table of a game folder and shows it as a grid of eight places, or shows a
 * short message when there is no table. The constructor reads the file once through
 * ReadRecordsTable; that one optional result then decides whether rows are filled, which of the
 * two widgets is visible and whether the grid gets its full height. ShowRecords runs the dialog
 * modally, and nothing is written back to the file.
 */
#include "dialogs/records_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include <fcntl.h>

#include "language/game_text.h"
#include "language/language.h"
#include "storage/file_io.h"
#include "storage/io_error.h"

namespace torvik {
namespace {

// A name as the table shows it: a control byte of a damaged file would break the row's line.
QString ShownName(const std::string& cp1251) {
  QString name = ShownPlayerName(cp1251);
  for (QChar& c : name) {
    // Replaced one for one, so the name keeps its length: a line feed between A and B shows as
    // A?B.
    if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
  }
  return name;
}

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment) {
  auto* item = new QTableWidgetItem(text);
  // The flags leave out ItemIsEditable. Vertical centring is added below, so callers pass only the
  // horizontal side; the table owns the item once setItem() takes it.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  return item;
}

}  // namespace

std::optional<TRecords> ReadRecordsTable(const std::filesystem::path& dir) {
  const std::filesystem::path path = RecordsFile(dir);
  try {
    const fileio::Fd fd = fileio::TryOpen(path, O_RDONLY);
    // A file that did not open and an IoError thrown on the way both end as nullopt, so the caller
    // cannot tell a missing table from an unreadable one.
    if (!fd.IsOpen()) return std::nullopt;
    std::array<uint8_t, RecordsSize> bytes{};
    // The table is its first 120 bytes; a shorter file holds none (the next winner replaces it).
    if (fileio::ReadPrefix(fd, path, bytes) < bytes.size()) return std::nullopt;
    return DecodeRecords(bytes);
  } catch (const IoError&) {
    return std::nullopt;
  }
}

RecordsDialog::RecordsDialog(const std::filesystem::path& dir, QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(0, 3, this)), empty_(new QLabel(this)) {
  setObjectName(QStringLiteral("RecordsDialog"));
  setWindowTitle(tr("Рекорды"));
  setModal(true);

  table_->setObjectName(QStringLiteral("RecordsTable"));
  table_->setAccessibleName(tr("Таблица рекордов"));
  table_->setHorizontalHeaderLabels({tr("Место"), tr("Имя"), tr("Результат")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setTabKeyNavigation(false);  // Tab leaves the table for the button, as in any dialog
  table_->setWordWrap(false);

  const std::optional<TRecords> records = ReadRecordsTable(dir);
  if (records) {
    table_->setRowCount(8);
    // Places count from 1 and rows from 0: place 1 goes to row 0 and place 8 to row 7. Name() and
    // Scores are asked by place, so Scores[0] is not shown.
    for (int k = 1; k <= 8; ++k) {
      table_->setItem(k - 1, 0, Cell(QString::number(k), Qt::AlignRight));
      table_->setItem(k - 1, 1, Cell(ShownName(records->Name(k)), Qt::AlignLeft));
      table_->setItem(k - 1, 2, Cell(GroupedNumber(records->Scores[static_cast<std::size_t>(k)]), Qt::AlignRight));
    }
  }
  table_->resizeColumnsToContents();
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(1, QHeaderView::Stretch);
  header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  header->setMinimumSectionSize(48);
  // Either the table or the message is shown, never both; the layout gives the hidden one no room.
  table_->setVisible(records.has_value());

  empty_->setObjectName(QStringLiteral("RecordsEmpty"));
  empty_->setText(tr("Рекордов пока нет: таблица появится после первой законченной игры."));
  empty_->setWordWrap(true);
  empty_->setVisible(!records.has_value());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(QStringLiteral("RecordsButtons"));
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setText(tr("Закрыть"));
  close->setObjectName(QStringLiteral("RecordsClose"));
  close->setAccessibleName(tr("Закрыть"));
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(empty_);
  layout->addWidget(buttons);

  if (records) {
    // Tall enough for all eight rows without a scroll bar.
    int height = table_->horizontalHeader()->sizeHint().height() + 2 * table_->frameWidth();
    // Summed after the cells are filled: a header of 24, a frame of 1 and rows of 30 would give 24
    // + 2 + 240 = 266 pixels. The scroll bar can be turned off below because this minimum keeps
    // the last row in sight.
    for (int row = 0; row < table_->rowCount(); ++row) height += table_->rowHeight(row);
    table_->setMinimumHeight(height);
    table_->setMinimumWidth(320);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // Enter or Escape closes at once; Tab leads into the table, whose arrows read it row by row.
  close->setFocus();
  setMinimumWidth(360);
}

void ShowRecords(const std::filesystem::path& dir, QWidget* parent) {
  RecordsDialog dialog(dir, parent);
  dialog.exec();
}

}  // namespace torvik
