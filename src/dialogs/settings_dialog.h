// "Настройки": the player's choices of the music, the box after a computer's turn, the pace of
// computer turns, full screen, the contrast look and the language. Shown modal over the game's window.
#pragma once

#include <QDialog>

#include "dialogs/settings.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QDialogButtonBox;
class QRadioButton;

namespace torvik {

class SettingsDialog final : public QDialog {
  Q_OBJECT
 public:
  // Shows `settings`; the remembered players and count are passed through untouched.
  explicit SettingsDialog(const Settings& settings, QWidget* parent = nullptr);

  // The settings as the controls show them now (the caller takes them when exec() accepted).
  Settings Edited() const;

 private:
  Settings settings_;
  QCheckBox* music_;
  QCheckBox* boxAfterComputer_;
  QRadioButton* classicPace_;
  QRadioButton* quickPace_;
  QCheckBox* fullScreen_;
  QComboBox* language_;
  QCheckBox* contrast_;
  QCheckBox* coachChances_;
  QCheckBox* coachHints_;
  QSpinBox* netPort_;
  QDialogButtonBox* buttons_;
};

// Opens the dialog modal over `parent`; returns the edited settings when the player pressed OK,
// or the given ones unchanged when he cancelled.
Settings EditSettings(const Settings& settings, QWidget* parent);

}  // namespace torvik
