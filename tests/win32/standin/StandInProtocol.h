#pragma once

#include <array>
#include <string_view>

// What the stand-in of the classic player holds and answers beyond the player's own messages; shared by the
// stand-in and the tests that drive it.
namespace StandIn {

constexpr const wchar_t* kExecutable = L"standin-player.exe";

struct Entry {
    std::wstring_view path;
    std::wstring_view artist;
    std::wstring_view title;
};

// A path of 259 characters: the longest that fits MAX_PATH with its NUL.
constexpr std::wstring_view kLongPath = L"C:\\Music\\Long\\"
                                        L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                        L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                        L"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
                                        L"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
                                        L"ccc.mp3";
static_assert(kLongPath.size() == 259);

constexpr std::array<Entry, 5> kPlaylist{{
    {L"C:\\Music\\Album\\01 Song.mp3", L"Some Artist", L"Some Title"},
    {L"C:\\Musique\\Caf\u00e9 Cr\u00e8me\\02 \u00c9t\u00e9 \u00e0 Paris.mp3", L"Z\u00e9lie", L"\u00c9t\u00e9"},
    {L"C:\\\u041c\u0443\u0437\u044b\u043a\u0430\\\u041a\u0438\u043d\u043e\\03 \u0413\u0440\u0443\u043f\u043f\u0430 "
     L"\u043a\u0440\u043e\u0432\u0438.mp3",
     L"\u041a\u0438\u043d\u043e", L"\u0413\u0440\u0443\u043f\u043f\u0430 \u043a\u0440\u043e\u0432\u0438"},
    {kLongPath, L"Long", L"Name"},
    {L"", L"Nobody", L"Nothing"},
}};

// The stand-in's own queries (WM_USER, data, id), far from the player's numbers.
enum Query : int {
    kSetPosition = 31001,  // data: the playlist entry to select
    kAnswerWide = 31002,   // data 0: the wide file-name query goes unanswered, as in an older player
    kNameAnswer = 31003,   // data: a NameAnswer, how the file-name queries answer from now on
    kHang = 31004,         // data: milliseconds to stop answering; send it without waiting for the answer
    // data: milliseconds a step, 0 to stop: the caption scrolls as a player scrolls its title through the task
    // bar, one character a step, with kScrollSeparator between its end and its start; a new song starts unscrolled
    kScroll = 31005,
    // data: milliseconds, 0 to stop: the next entry plays after a random time from that to twice that, again and
    // again, as when someone changes songs in the player: the playing song's time stays as it is answered
    // otherwise, far from its end
    kAutoNext = 31006,
    kQueriesAnswered = 31007,  // answers how many of the player's own queries it has answered so far
    // data: milliseconds, 0 to stop: from now on each song lasts a random time from that to twice that and ends by
    // itself, and the song's time is answered as it goes (its length in whole seconds, as a player tells it); the
    // playing song starts anew
    kSongsEnd = 31008,
};

constexpr std::wstring_view kScrollSeparator = L" *** ";

// Where the file-name queries point: the entry's name, or one of the answers a reader must survive.
enum NameAnswer : int {
    kNormalName = 0,
    kUnreadable = 1,    // an address in the player's space that holds no readable memory
    kUnterminated = 2,  // a name far longer than any path, whose NUL lies well beyond a reader's bound
    kAtMemoryEnd = 3,   // the entry's name placed so that its NUL is the last readable byte before unreadable memory
};

// Command-line options: --log FILE (required) and these.
constexpr std::wstring_view kOptionLog = L"--log";
constexpr std::wstring_view kOptionNoWide = L"--no-wide";
// --playlist FILE: the playlist from a UTF-8 file, one entry a line as "path<TAB>artist<TAB>title", instead of
// kPlaylist.
constexpr std::wstring_view kOptionPlaylist = L"--playlist";
// --times FILE: every song change appended as a line "MS ENTRY", MS the moment of the change in milliseconds
// since 1970 (the system's clock, with a fraction), ENTRY the entry's index.
constexpr std::wstring_view kOptionTimes = L"--times";
// --swatch X Y W H: a window shown at that place in the colour of the playing entry (kSwatchColours, by turns),
// drawn anew at every song change: what a change costs the stand-in itself to show on screen.
constexpr std::wstring_view kOptionSwatch = L"--swatch";

struct Colour {
    int red, green, blue;
};
constexpr std::array<Colour, 2> kSwatchColours{{{208, 32, 32}, {32, 64, 208}}};

// --send ID DATA: no player; sends the running stand-in one of its own queries (kHang is posted, so the sender
// does not wait through the hang), prints the answer and exits 0, or 1 when no stand-in answers.
constexpr std::wstring_view kOptionSend = L"--send";

}  // namespace StandIn
