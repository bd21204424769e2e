#pragma once

#include <QString>

// The texts for people that name the player. On Windows Orvella follows the classic player itself, so they name
// it as the design does; elsewhere the user runs another player and they speak of "the player". Setting names,
// log lines and the player's caption rules keep the classic name everywhere.
namespace PlayerWords {

QString tabCaption();       // the options dialog's player page: "Winamp"
QString startPlayer();      // "Start Winamp"
QString endPlayerOnExit();  // "End Winamp when exit"
QString exitWithPlayer();   // "Exit when Winamp is ended"
QString chooserTitle();     // the player chooser's title: "Open Winamp"

}  // namespace PlayerWords
