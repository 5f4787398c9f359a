// "Рекорды": the records table of the game folder, open at any time from the menu.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "storage/records_table.h"

class QLabel;
class QTableWidget;

namespace torvik {


// The table in dir / "Records.tvk", or nothing when there is none to show: no file, one that
// cannot be read, or one too short to hold a table. Never throws.
std::optional<TRecords> ReadRecordsTable(const std::filesystem::path& dir);

class RecordsDialog final : public QDialog {
  Q_OBJECT
 public:
  // Reads the table of the game folder `dir` once, when the dialog is made.
  explicit RecordsDialog(const std::filesystem::path& dir, QWidget* parent = nullptr);

 private:
  QTableWidget* table_;
  QLabel* empty_;
};

// Shows the records of the game folder `dir` modal over `parent` until it is closed.
void ShowRecords(const std::filesystem::path& dir, QWidget* parent);

}  // namespace torvik
