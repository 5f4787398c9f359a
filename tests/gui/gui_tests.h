// The window's test classes; gui_main.cpp runs them one after the other.
#pragma once

#include <QObject>

namespace torvik::guitest {

// Declares the test classes whose private slots Qt Test finds through the meta-object and runs in
// the order written here. A slot ending in _data is no test: it fills the rows, and the slot of
// the same name without the ending runs once for each, so the two must be renamed together.
// gui_main.cpp makes one object per class and adds up the failures, so a new class needs its own
// block there to run at all. All classes share one process and one settings file, so whatever a
// test saves stays for later ones unless it is put back.
class SetupTest : public QObject {
  Q_OBJECT
 private slots:
  void IntroStaysWhenTheFirstMelodyIsMissing();
  void LoadButtonFollowsTheSaveIndex_data();
  void LoadButtonFollowsTheSaveIndex();
  void PlayerCountIsReadAndClamped_data();
  void PlayerCountIsReadAndClamped();
  void SpinnerWrapsAndStartsFromTheTypedCount();
  void EnterInTheCountFieldGoesOn_data();
  void EnterInTheCountFieldGoesOn();
  void PlayersAreRegisteredOneByOne();
  void PersonNamedComputerIsPlayedByTheComputer();
  void StrongComputerIsOfferedUnderTheComputer();
};

class TurnTest : public QObject {
  Q_OBJECT
 private slots:
  void PersonPlaysAWholeTurn();
  void RefusedTradesKeepTheQuestion_data();
  void RefusedTradesKeepTheQuestion();
  void ExitDuringATurnEndsAtOnce();
};

class SavesTest : public QObject {
  Q_OBJECT
 private slots:
  void SavedGameResumesInANewWindow();
  void LoadScreenListsTheSlots_data();
  void LoadScreenListsTheSlots();
  void UnusableSlotsAreRefused_data();
  void UnusableSlotsAreRefused();
  void LoadScreenLeadsBackToTheMenu_data();
  void LoadScreenLeadsBackToTheMenu();
  void EnterLoadsTheSlotInFocus_data();
  void EnterLoadsTheSlotInFocus();
};

class EndTest : public QObject {
  Q_OBJECT
 private slots:
  void EndScreenAfterTheLastTurn_data();
  void EndScreenAfterTheLastTurn();
  void MissingPlayPictureEndsTheRunWithItsName();
};

class PanelTest : public QObject {
  Q_OBJECT
 private slots:
  void PanelFollowsAPersonAndTheComputers();
  void NarrowScreenGivesThePanelAWindow();
  void FinalTableStaysAfterARepaint();
  void HistoryComesBackWithTheSavedGame();
  void ChancesComeBackWithTheGame();
  void HintGoesOnceItsDecisionIsMade();
  void KeysHeldSinceAnotherWindowDoNotAct();
  void EscapeClosesTheHelpWhichKeepsClearOfExit();
  void EnterInTheNameFieldPressesTheButton();
  void EveryPagerTextFits();
  void ComputersTurnsLeaveThePanelAsAWholePaint_data();
  void ComputersTurnsLeaveThePanelAsAWholePaint();
};

class FlowTest : public QObject {
  Q_OBJECT
 private slots:
  void KeysPassTheIntro_data();
  void KeysPassTheIntro();
  void DesktopKeysOnTheMenuAndTheSetup();
  void SetupShowsWhoPlaysBeforeTheStart();
  void LoadScreenComesBackEveryTime();
  void RefusalsAreSaidAtEveryWidth_data();
  void RefusalsAreSaidAtEveryWidth();
  void PanelWindowKeepsClearOfTheBoard();
  void NewGameAfterTheEnd();
  void ComputersStepsLeaveTheBoardAsAWholeDrawing();
  void ScreenThatStartedTheGameLetsItsPicturesGo();
  void ContinueResumesTheLeftGameAtItsQuestion();
  void CtrlNInAGameGoesBackToTheMenuAskingFirst();
  void F9InAGameOpensTheSettings();
};

class ReachTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls a slot of this name before each test function, and again before each data row,
  // so it must keep the name and cannot be a test itself.
  void init();
  void KeysAloneReachThePlayScreenWithTheFocusInSight();
  void ArrowsChooseEveryKindForEverySeat();
  void EscapeAndBackspaceGoBackOneStep();
  void EnterPressesTheFocusedButton_data();
  void EnterPressesTheFocusedButton();
  void DigitsThenEnterAnswerTheQuestion();
  void FocusIsFramedWhereTheKeysPutIt();
  void SaveAndQuitKeysReachTheGameThroughItsBox();
  void ClickedButtonDoesNotTakeEnter();
  void NamesOutsideTheCodePageAreRefused_data();
  void NamesOutsideTheCodePageAreRefused();
  void ReaderIsToldThePaintedFigures();
  void CloseBoxesLeadOut();
  void BoxCaptionsHaveRoomBesideTheTitleButtons();
};

class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  // Serves this class alone. By the time it is called, the settings file may already hold what
  // earlier classes saved.
  void init();
  void SettingsSurviveARestart();
  void DamagedSettingsFallBack_data();
  void DamagedSettingsFallBack();
  void SettingsFileThatCannotBeReadGivesTheDefaults();
  void RememberedNameKeepsTenCharacters_data();
  void RememberedNameKeepsTenCharacters();
  void SettingsDialogShowsAndReturnsTheValues_data();
  void SettingsDialogShowsAndReturnsTheValues();
  void SettingsDialogCancelKeepsTheSettings_data();
  void SettingsDialogCancelKeepsTheSettings();
  void NumbersAreGroupedByThousands_data();
  void NumbersAreGroupedByThousands();
  void RecordsDialogShowsTheTable();
  void RecordsDialogWithoutATable_data();
  void RecordsDialogWithoutATable();
  void RecordsDialogReadsADamagedTable();
  void BoxOpenedFromAnOpenBoxEndsInItsTurn();
};

// TORVIK_GUI_CLASS is compared with the bare class name, so "LanguageTest,CoachTest" picks two
// classes, while a space after the comma would lose the second.
class LanguageTest : public QObject {
  Q_OBJECT
 private slots:
  void SystemLanguageFollowsTheMessagesLocale_data();
  void SystemLanguageFollowsTheMessagesLocale();
  void CoreTextsHaveTheirEnglish();
  void MoveLinesReadAsTheCoreWritesThem();
  void HintWordsInBothLanguages();
  void PicturesAndHelpComeInTheLanguage();
  void EveryScreenSpeaksEnglish();
  void GameEndSpeaksEnglish();
  void CoachSpeaksEnglish();
  void SettingsSwitchTheMenuAtOnce();
  void QtsOwnDialogsSpeakTheGamesLanguage();
};

class CoachTest : public QObject {
  Q_OBJECT
 private slots:
  void ChancesFollowTheSetting_data();
  void ChancesFollowTheSetting();
  void HintGivesWordsAndChangesNothing_data();
  void HintGivesWordsAndChangesNothing();
  void AHintForAnEarlierDecisionIsDropped();
  void AHintStaysNotedAfterSavingAndLoading();
  void ReviewAtTheEnd_data();
  void ReviewAtTheEnd();
  void SetupTakesAProgramThatPlaysItsSeat();
  void AProgramsFaultIsNotedInTheLog();
  void LoadedGameAsksForItsProgram_data();
  void LoadedGameAsksForItsProgram();
  void TheWindowAnswersWhileAProgramDecides();
  void QuittingWhileAProgramDecidesEndsAtOnce();
};

class NetworkTest : public QObject {
  Q_OBJECT
 private slots:
  void CodeIsReadAsTheHostShowsIt_data();
  void CodeIsReadAsTheHostShowsIt();
  void JoinDialogSaysWhatIsWrongAndKeepsTheTyping_data();
  void JoinDialogSaysWhatIsWrongAndKeepsTheTyping();
  void JoinDialogOffersToHostAndRemembersTheAddress();
  void MenuHostsASetupWithSeatsForTheNetwork();
  void RoomShowsTheSeatsAndHandsOverAnAwayOne();
  void RoomWindowKeepsClearOfTheBoard_data();
  void RoomWindowKeepsClearOfTheBoard();
  void RoomWaitsForThePlayers_data();
  void RoomWaitsForThePlayers();
  // JoinGame returns only when the joined game is over, so a 20 ms timer plays both the person and
  // the host's next messages meanwhile. Seat 1 starts with 101 shares of firm 3; the keys 3, then
  // 1 and 0, sell 10, leaving 91. The host then sends its opening again and the count must be back
  // at 101 within 3 seconds, with "sell 3 10" still the only answer. After 20 seconds without
  // progress the host quits, so a stuck game fails on the step reached instead of hanging.
  void AJoinedTurnTakenBackByTheHostIsPlayedAgainAtOnce();
  // In the host column "none" and "silent" choose a kind of listener; other words are sent as the
  // refusal itself. The last row checks that an unfamiliar refusal is shown word for word.
  void AJoinThatFindsNoGameGivesUpSoonAndSaysWhy_data();
  // The silent host accepts the TCP connection but never answers the WebSocket handshake, so only
  // the window's own time limit ends that wait. Each row expects exactly one box, no play screen,
  // and a return within 9 seconds.
  void AJoinThatFindsNoGameGivesUpSoonAndSaysWhy();
  void WithoutItsModuleNetworkPlayIsRefusedAndNothingIsLost_data();
  void WithoutItsModuleNetworkPlayIsRefusedAndNothingIsLost();
};

}  // namespace torvik::guitest
