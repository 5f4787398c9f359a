// A person's turn: the question-and-answer dialogue driven by "Да", "Нет" and the keypad.
#pragma once

#include "model/game_state.h"
#include "model/random.h"
#include "turns/view.h"

namespace torvik {

// The pager questions, code page 1251.
namespace pager {
const std::string& Sell();       // "Продаёшь?"
const std::string& SellMore();   // "Ещё продашь?"
const std::string& Buy();        // "Покупаешь?"
const std::string& BuyMore();    // "Ещё купишь?"
const std::string& WhichFirm();  // "Какой фирмы?"
const std::string& HowMany();    // "Сколько акций?"
const std::string& WhoseRate();  // "Чей курс изменить?"
const std::string& Selling();    // "Продаю"
const std::string& Buying();     // "Покупаю"
}  // namespace pager

void Plmoving(GameState& state, TurnView& view);
void YesClick(GameState& state, Rng& rng, TurnView& view);
void NoClick(GameState& state, Rng& rng, TurnView& view);

// Keypad: key 1..10 appends "1".."9","0"; a disabled key does nothing.
void DigitClick(GameState& state, TurnView& view, int key);
void RbClick(GameState& state, TurnView& view);
// Leaves a firm or an amount being asked: an amount as if 0 were typed and "Да" pressed, a firm
// back to the question "Да" answered. False when nothing is being asked.
bool CancelEntry(GameState& state, Rng& rng, TurnView& view);
// Empties the pager when its text is not a signed 32-bit number.
void Reseton(GameState& state, TurnView& view);

}  // namespace torvik
