/*
 * Puts a copy of the settings into controls and hands back an edited copy; nothing is saved or
 * applied here. The constructor fills each control from the settings it is given, and Edited lays
 * the controls' values over the stored copy, so fields without a control, such as the last
 * players, come through as they were. EditSettings joins the two: it runs the dialog modally and
 * takes Edited only after OK. A new setting therefore needs a control filled in the constructor, a
 * line in Edited and a place in the layout and the tab order.
 */
#include "dialogs/settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "language/language.h"

namespace torvik {

SettingsDialog::SettingsDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      music_(new QCheckBox(tr("Музыка"), this)),
      boxAfterComputer_(new QCheckBox(tr("Окно «Переход хода!» после хода компьютера"), this)),
      classicPace_(new QRadioButton(tr("Обычный темп"))),
      quickPace_(new QRadioButton(tr("Быстрый темп"))),
      fullScreen_(new QCheckBox(tr("Полный экран"), this)),
      language_(new QComboBox(this)),
      contrast_(new QCheckBox(tr("Контраст"), this)),
      coachChances_(new QCheckBox(tr("Шансы игроков на победу в панели биржи"), this)),
      coachHints_(new QCheckBox(tr("Подсказки «Компьютера+» (клавиша H)"), this)),
      netPort_(new QSpinBox(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setObjectName(QStringLiteral("SettingsDialog"));
  setWindowTitle(tr("Настройки"));
  setModal(true);

  music_->setObjectName(QStringLiteral("SettingsMusic"));
  music_->setAccessibleName(tr("Музыка"));
  music_->setAccessibleDescription(tr("Музыка играет во время игры"));
  music_->setChecked(settings.music);

  boxAfterComputer_->setObjectName(QStringLiteral("SettingsBoxAfterComputer"));
  boxAfterComputer_->setAccessibleName(tr("Окно «Переход хода!» после хода компьютера"));
  boxAfterComputer_->setAccessibleDescription(tr("После хода человека это окно показывается всегда"));
  boxAfterComputer_->setChecked(settings.boxAfterComputer);

  auto* pace = new QGroupBox(tr("Ходы компьютера"), this);
  pace->setObjectName(QStringLiteral("SettingsPace"));
  pace->setAccessibleName(tr("Темп ходов компьютера"));
  classicPace_->setObjectName(QStringLiteral("SettingsClassicPace"));
  classicPace_->setAccessibleName(tr("Обычный темп"));
  quickPace_->setObjectName(QStringLiteral("SettingsQuickPace"));
  quickPace_->setAccessibleName(tr("Быстрый темп"));
  // A group of its own, so the arrows move between the two paces and Tab passes to the next control.
  auto* paces = new QButtonGroup(pace);
  paces->addButton(classicPace_);
  paces->addButton(quickPace_);
  // Tab stops at the chosen pace only, as in any group of choices; the arrows move between them.
  for (QRadioButton* button : {classicPace_, quickPace_}) {
    // Connected before a pace is checked below, because that first toggled(true) is what gives the
    // chosen button its Tab stop; connected later, both would stay at ClickFocus and Tab would
    // pass the group by. On a change from classic to quick, quick gets StrongFocus and classic
    // falls back to ClickFocus.
    connect(button, &QRadioButton::toggled, button, [button](bool on) { button->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); });
    button->setFocusPolicy(Qt::ClickFocus);
  }
  (settings.quickComputer ? quickPace_ : classicPace_)->setChecked(true);
  // The two pace buttons were made without a parent; adding them to this layout makes the group
  // box their parent, and so their owner.
  auto* paceLayout = new QVBoxLayout(pace);
  paceLayout->addWidget(classicPace_);
  paceLayout->addWidget(quickPace_);

  fullScreen_->setObjectName(QStringLiteral("SettingsFullScreen"));
  fullScreen_->setAccessibleName(tr("Полный экран"));
  fullScreen_->setChecked(settings.fullScreen);

  // Each language is named in itself, so that a player who reads only one of them finds it.
  language_->setObjectName(QStringLiteral("SettingsLanguage"));
  // The second argument is the code that Edited reads back through currentData() and that the
  // settings file holds; the shown text is not used for that.
  language_->addItem(QStringLiteral("русский"), QStringLiteral("ru"));
  language_->addItem(QStringLiteral("English"), QStringLiteral("en"));
  // The indexes follow the order of the two addItem() calls above. An empty setting is resolved by
  // ChosenLanguage, so the box shows the language in use and not a blank.
  language_->setCurrentIndex(ChosenLanguage(settings.language) == Language::English ? 1 : 0);
  language_->setAccessibleName(tr("Язык"));
  auto* languageLabel = new QLabel(tr("Язык:"), this);
  languageLabel->setObjectName(QStringLiteral("SettingsLanguageLabel"));
  languageLabel->setBuddy(language_);
  auto* languageRow = new QHBoxLayout;
  languageRow->addWidget(languageLabel);
  languageRow->addWidget(language_, 1);

  contrast_->setObjectName(QStringLiteral("SettingsContrast"));
  contrast_->setAccessibleName(tr("Контраст"));
  contrast_->setAccessibleDescription(tr("Имя, деньги и другие надписи на игровом поле — контрастными цветами"));
  contrast_->setToolTip(tr("Имя, деньги и другие надписи на игровом поле — контрастными цветами"));
  contrast_->setChecked(settings.contrast);

  coachChances_->setObjectName(QStringLiteral("SettingsCoachChances"));
  coachChances_->setAccessibleName(coachChances_->text());
  coachChances_->setAccessibleDescription(tr("Шанс каждого игрока, его история и разбор после игры"));
  coachChances_->setChecked(settings.coachChances);
  coachHints_->setObjectName(QStringLiteral("SettingsCoachHints"));
  coachHints_->setAccessibleName(coachHints_->text());
  coachHints_->setAccessibleDescription(tr("Что сделал бы Компьютер+; подсказка отмечается в записи ходов"));
  coachHints_->setChecked(settings.coachHints);

  netPort_->setObjectName(QStringLiteral("SettingsNetPort"));
  // The range must come before the value. A new spin box holds 0..99, so setting 47319 first would
  // cut it to 99, and the range would then lift that to 1024.
  netPort_->setRange(MinNetPort, 65535);
  netPort_->setValue(settings.netPort);
  netPort_->setAccessibleName(tr("Порт сетевой игры"));
  netPort_->setAccessibleDescription(tr("Порт, который слушает созданная здесь сетевая игра; его открывают на роутере"));
  netPort_->setToolTip(netPort_->accessibleDescription());
  auto* portLabel = new QLabel(tr("Порт сетевой игры:"), this);
  portLabel->setObjectName(QStringLiteral("SettingsNetPortLabel"));
  portLabel->setBuddy(netPort_);
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(portLabel);
  portRow->addWidget(netPort_, 1);

  buttons_->setObjectName(QStringLiteral("SettingsButtons"));
  QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
  // The button texts are set by hand so that they come from the game's own translations and not
  // from Qt's.
  ok->setText(tr("OK"));
  ok->setObjectName(QStringLiteral("SettingsOk"));
  ok->setAccessibleName(tr("OK"));
  ok->setDefault(true);
  QPushButton* cancel = buttons_->button(QDialogButtonBox::Cancel);
  cancel->setText(tr("Отмена"));
  cancel->setObjectName(QStringLiteral("SettingsCancel"));
  cancel->setAccessibleName(tr("Отмена"));
  // Both slots only close the dialog with a result; the controls keep their values and are read
  // afterwards.
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(music_);
  layout->addWidget(boxAfterComputer_);
  layout->addWidget(pace);
  layout->addWidget(fullScreen_);
  layout->addWidget(contrast_);
  layout->addWidget(coachChances_);
  layout->addWidget(coachHints_);
  layout->addLayout(languageRow);
  layout->addLayout(portRow);
  layout->addSpacing(8);
  layout->addWidget(buttons_);
  // The dialog takes the size its contents ask for and cannot be resized by the player.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Top to bottom, as the controls stand; the buttons last.
  setTabOrder(music_, boxAfterComputer_);
  setTabOrder(boxAfterComputer_, classicPace_);
  setTabOrder(classicPace_, quickPace_);
  setTabOrder(quickPace_, fullScreen_);
  setTabOrder(fullScreen_, contrast_);
  setTabOrder(contrast_, coachChances_);
  setTabOrder(coachChances_, coachHints_);
  setTabOrder(coachHints_, language_);
  setTabOrder(language_, netPort_);
  setTabOrder(netPort_, ok);
  setTabOrder(ok, cancel);
  music_->setFocus();
}

// Starts from the copy taken in the constructor and changes nothing in the dialog, so it may be
// called at any time and more than once.
Settings SettingsDialog::Edited() const {
  Settings edited = settings_;
  edited.music = music_->isChecked();
  edited.boxAfterComputer = boxAfterComputer_->isChecked();
  // One button is enough to ask: the exclusive group keeps exactly one of the two paces checked.
  edited.quickComputer = quickPace_->isChecked();
  edited.fullScreen = fullScreen_->isChecked();
  edited.coachChances = coachChances_->isChecked();
  edited.coachHints = coachHints_->isChecked();
  edited.contrast = contrast_->isChecked();
  edited.netPort = netPort_->value();
  // Left to the system while the player keeps the language it gave.
  const QString language = language_->currentData().toString();
  // An empty setting on a Russian system shows "ru": left alone, both sides resolve to Russian and
  // the field stays empty, so the game goes on following the system; switched to English, they
  // differ and "en" is stored. A setting that already names a language takes what the box shows.
  if (!settings_.language.isEmpty() || ChosenLanguage(settings_.language) != ChosenLanguage(language)) {
    edited.language = language;
  }
  return edited;
}

Settings EditSettings(const Settings& settings, QWidget* parent) {
  SettingsDialog dialog(settings, parent);
  // The dialog is a local object that outlives exec(), so its controls can still be read here.
  // Escape and closing the window count as a cancel.
  return dialog.exec() == QDialog::Accepted ? dialog.Edited() : settings;
}

}  // namespace torvik
