// A stand-in of the classic player for the tests: a hidden main window of class "Winamp v1.x" whose caption
// reads as the player writes it, answering the player's queries from a playlist kept in its own memory (the
// names in wide and in ANSI form, as the player keeps both) and taking the player's commands, each logged to
// the file named by --log. Its own queries (StandInProtocol.h) select an entry, switch the wide file-name
// query off, change where the file-name queries point, make it hang, scroll its caption and change songs by
// itself. With --times it notes the moment of every song change, with --swatch it shows the song's colour.
#include "StandInProtocol.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The class name that FindWindowW looks up, both in the test driver and in the --send mode.
constexpr wchar_t kWindowClass[] = L"Winamp v1.x";
constexpr wchar_t kSwatchClass[] = L"StandInSwatch";
// Timer ids that WM_TIMER tells apart: one scrolls the caption, the other moves to the next entry.
constexpr UINT_PTR kScrollTimer = 1;
constexpr UINT_PTR kNextTimer = 2;

// A page of memory whose end a text can be placed at. On Windows the page after it is not mapped, so the text
// ends right before memory that cannot be read; Wine lets another process read whatever lies in the address
// space it reserves, freed memory too, so there the case holds without proving much.
struct MemoryEdge {
    // Start of the committed page; it stays null when make fails, and place then gives nullptr.
    char* base = nullptr;
    std::size_t page = 0;

    void make()
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page = info.dwPageSize;
        // Reserving two pages first finds an address with two free pages; releasing them and
        // committing only the first leaves the second unmapped right behind it.
        void* room = VirtualAlloc(nullptr, 2 * page, MEM_RESERVE, PAGE_NOACCESS);
        if (!room)
            return;
        VirtualFree(room, 0, MEM_RELEASE);
        base = static_cast<char*>(VirtualAlloc(room, page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    }
    const void* place(const void* text, std::size_t bytes)
    {
        if (!base || bytes > page)
            return nullptr;
        // The copy's last byte is the page's last byte: with a 4096-byte page and 10 bytes, the
        // copy starts at offset 4086.
        char* at = base + page - bytes;
        std::memcpy(at, text, bytes);
        return at;
    }
};

// An address in the lowest 64 KB, which no process maps, on Windows as on Linux under Wine: a pointer that
// cannot be read anywhere.
const void* const kUnreadable = reinterpret_cast<const void*>(std::uintptr_t{0x8000});

struct Song {
    std::wstring path;
    std::wstring artist;
    std::wstring title;
};

struct Player {
    std::vector<Song> playlist;
    std::vector<std::wstring> wideNames;
    std::vector<std::string> ansiNames;  // the same names in the ANSI code page, for the older query
    // 8192 characters before the terminator: the name handed out for kUnterminated, so a reader
    // bounded below that length finds no NUL.
    std::wstring endlessWide = std::wstring(8192, L'x');
    std::string endlessAnsi = std::string(8192, 'x');
    MemoryEdge edge;
    // Index into playlist and both name vectors; every change wraps it or checks it against the
    // playlist's size.
    int position = 0;
    int status = 1;  // 1 playing, 3 paused, 0 stopped
    int volume = 200;
    bool answerWide = true;
    // Set through kNameAnswer; it decides which address fileName hands out.
    int nameAnswer = StandIn::kNormalName;
    FILE* log = nullptr;
    FILE* times = nullptr;
    HWND swatch = nullptr;
    std::wstring caption;  // as written unscrolled
    // Rotation of the caption; reset to zero whenever the written caption changes or scrolling is
    // set anew.
    std::size_t scrollStep = 0;
    int scrollMs = 0;
    // nextMs and endsMs each make songs last from base to twice base ms; setting one through its
    // query clears the other.
    int nextMs = 0;
    int endsMs = 0;
    // songStart and songMs hold the tick count at the song's start and its drawn length, which
    // query 105 reports while endsMs is set.
    DWORD songStart = 0;
    int songMs = 0;
    // Starting at -1 matches no entry, so the first writeCaption notes and shows entry 0.
    int shownPosition = -1;  // the entry whose change was noted and shown last
    // Counts only the queries below kSetPosition, read back through kQueriesAnswered.
    unsigned queries = 0;
    std::minstd_rand random{GetTickCount()};
};

// The system's clock in milliseconds since 1970.
double unixMs()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // FILETIME counts 100-nanosecond ticks; once the offset is taken away, dividing by 10000 turns
    // ticks into milliseconds.
    return static_cast<double>(ticks - 116444736000000000ULL) / 10000.0;
}

std::string toAnsi(const std::wstring& text)
{
    if (text.empty())
        return {};
    // With length -1 the size includes the terminator, so for "abc" it is 4, and the resize below
    // cuts the string back to 3 characters.
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi.data(), size, nullptr, nullptr);
    ansi.resize(static_cast<std::size_t>(size) - 1);
    return ansi;
}

// The caption at the scroll's step: rotated by a character a step, the separator between its end and its start.
void showCaption(HWND window, const Player& player)
{
    if (player.scrollMs <= 0) {
        SetWindowTextW(window, player.caption.c_str());
        return;
    }
    const std::wstring loop = player.caption + std::wstring(StandIn::kScrollSeparator);
    // If caption plus separator were ABCD, step 1 shows BCDA and step 4 wraps back to ABCD.
    const std::size_t step = player.scrollStep % loop.size();
    SetWindowTextW(window, (loop.substr(step) + loop.substr(0, step)).c_str());
}

void writeCaption(HWND window, Player& player)
{
    const Song& song = player.playlist[static_cast<std::size_t>(player.position)];
    std::wstring caption =
        std::to_wstring(player.position + 1) + L". " + song.artist + L" - " + song.title + L" - Winamp";
    if (player.status == 3)
        caption += L" [Paused]";
    else if (player.status != 1)
        caption += L" [Stopped]";
    // The scroll starts over only when the text differs, so rewriting the same caption leaves a
    // scrolling one where it was.
    if (caption != player.caption)
        player.scrollStep = 0;
    player.caption = caption;
    // The time noted for --times is taken just before the window text changes.
    const double changedAt = unixMs();
    showCaption(window, player);
    // A status change rewrites the caption but neither repaints the swatch nor writes a time line;
    // only a new entry does.
    if (player.position == player.shownPosition)
        return;
    player.shownPosition = player.position;
    if (player.swatch) {
        InvalidateRect(player.swatch, nullptr, FALSE);
        // Paints at once instead of waiting for the message loop to get to it.
        UpdateWindow(player.swatch);
    }
    if (player.times) {
        std::fprintf(player.times, "%.3f %d\n", changedAt, player.position);
        std::fflush(player.times);
    }
}

// The song now playing: when the next one comes by itself, if it does.
void startSong(HWND window, Player& player)
{
    // endsMs takes precedence over nextMs; with both at zero, no song ends by itself.
    const int base = player.endsMs > 0 ? player.endsMs : player.nextMs;
    if (base <= 0) {
        KillTimer(window, kNextTimer);
        return;
    }
    // Both bounds are inclusive: with a base of 1000, the song lasts 1000 to 2000 ms.
    std::uniform_int_distribution<int> gap(base, 2 * base);
    player.songMs = gap(player.random);
    player.songStart = GetTickCount();
    // Setting the same timer id again replaces the running timer, so only one next-song timer
    // exists at a time.
    SetTimer(window, kNextTimer, static_cast<UINT>(player.songMs), nullptr);
}

void timer(HWND window, Player& player, WPARAM id)
{
    if (id == kScrollTimer) {
        ++player.scrollStep;
        showCaption(window, player);
    } else if (id == kNextTimer) {
        // Wraps from the last entry to the first: with 5 entries, position 4 goes to 0; startSong
        // then draws a fresh length.
        player.position = (player.position + 1) % static_cast<int>(player.playlist.size());
        writeCaption(window, player);
        startSong(window, player);
    }
}

LRESULT fileName(Player& player, WPARAM index, bool wide)
{
    // An index past the playlist answers 0.
    if (index >= player.wideNames.size())
        return 0;
    const void* name = wide ? static_cast<const void*>(player.wideNames[index].c_str())
                            : static_cast<const void*>(player.ansiNames[index].c_str());
    // Under kAtMemoryEnd the normal name, terminator included, is copied to the end of the edge
    // page; place gives nullptr, and so 0, when the edge is missing or the name does not fit.
    switch (player.nameAnswer) {
    case StandIn::kUnreadable:
        name = kUnreadable;
        break;
    case StandIn::kUnterminated:
        name = wide ? static_cast<const void*>(player.endlessWide.c_str())
                    : static_cast<const void*>(player.endlessAnsi.c_str());
        break;
    case StandIn::kAtMemoryEnd:
        name = wide ? player.edge.place(name, (player.wideNames[index].size() + 1) * sizeof(wchar_t))
                    : player.edge.place(name, player.ansiNames[index].size() + 1);
        break;
    default:
        break;
    }
    // The address is returned as the message result, pointing into this process's memory; the
    // names stay put because the name vectors are not changed after WinMain builds them.
    return reinterpret_cast<LRESULT>(name);
}

LRESULT query(HWND window, Player& player, WPARAM data, LPARAM id)
{
    const int count = static_cast<int>(player.playlist.size());
    if (id < StandIn::kSetPosition)
        ++player.queries;
    switch (id) {
    case 0:
        return 0x5091;
    case 104:
        return player.status;
    case 105:
        // With songs that end, data 0 gives the ms elapsed since songStart, 1 the length in
        // seconds and 2 the length in ms; any other data gives -1. A drawn length of 1500 ms
        // answers 1 for data 1.
        if (player.endsMs > 0) {
            const int elapsed = static_cast<int>(GetTickCount() - player.songStart);
            return data == 0 ? elapsed : data == 1 ? player.songMs / 1000 : data == 2 ? player.songMs : -1;
        }
        // Otherwise fixed values: 65400 ms into a song of 222 seconds.
        return data == 0 ? 65400 : data == 1 ? 222 : data == 2 ? 222000 : -1;
    case 124:
        return count;
    case 125:
        return player.position;
    case 211:
        return fileName(player, data, false);
    case 214:
        // With the wide answer switched off, this query gives 0, leaving only query 211's ANSI
        // name.
        return player.answerWide ? fileName(player, data, true) : 0;
    case StandIn::kSetPosition:
        // An out-of-range entry answers 0 and leaves the position and caption as they were.
        if (data >= player.playlist.size())
            return 0;
        player.position = static_cast<int>(data);
        writeCaption(window, player);
        return 1;
    case StandIn::kAnswerWide:
        player.answerWide = data != 0;
        return 1;
    case StandIn::kNameAnswer:
        player.nameAnswer = static_cast<int>(data);
        return 1;
    case StandIn::kHang:
        // Blocks this window's thread, so every message sent or posted meanwhile waits until the
        // sleep ends.
        Sleep(static_cast<DWORD>(data));
        return 1;
    case StandIn::kScroll:
        player.scrollMs = static_cast<int>(data);
        player.scrollStep = 0;
        // A positive period starts or replaces the scroll timer; zero or less stops it, and
        // showCaption then writes the caption unrotated.
        if (player.scrollMs > 0)
            SetTimer(window, kScrollTimer, static_cast<UINT>(player.scrollMs), nullptr);
        else
            KillTimer(window, kScrollTimer);
        showCaption(window, player);
        return 1;
    case StandIn::kAutoNext:
        player.nextMs = static_cast<int>(data);
        player.endsMs = 0;
        // startSong restarts the count from now; a value of 0 stops automatic song changes.
        startSong(window, player);
        return 1;
    case StandIn::kSongsEnd:
        player.endsMs = static_cast<int>(data);
        player.nextMs = 0;
        startSong(window, player);
        return 1;
    case StandIn::kQueriesAnswered:
        return static_cast<LRESULT>(player.queries);
    default:
        return 0;
    }
}

void command(HWND window, Player& player, WPARAM id, LPARAM data)
{
    if (player.log) {
        // Every command is logged before it acts, unknown ids included; this log is what
        // loggedCommands reads back.
        std::fprintf(player.log, "command %u %lld\n", static_cast<unsigned>(id), static_cast<long long>(data));
        std::fflush(player.log);
    }
    const int count = static_cast<int>(player.playlist.size());
    switch (id) {
    case 40044:
        // Steps back one entry with wrap: position 0 of 5 gives (0 + 5 - 1) % 5 = 4.
        player.position = (player.position + count - 1) % count;
        break;
    case 40045:
        player.status = 1;
        break;
    case 40046:
        // Toggles between 1 and 3; a stopped player stays stopped.
        if (player.status == 1)
            player.status = 3;
        else if (player.status == 3)
            player.status = 1;
        break;
    case 40047:
        player.status = 0;
        break;
    case 40048:
        player.position = (player.position + 1) % count;
        break;
    case 40058:
        // Volume moves in steps of 3 within 0 to 255: 254 goes to 255, and 2 goes to 0.
        player.volume = player.volume + 3 > 255 ? 255 : player.volume + 3;
        break;
    case 40059:
        player.volume = player.volume < 3 ? 0 : player.volume - 3;
        break;
    case 40001:
        // Destruction leads to WM_DESTROY, which ends the message loop; returning here skips
        // writing a caption to a destroyed window.
        DestroyWindow(window);
        return;
    default:
        // Unknown commands are logged but change nothing, and the caption is not rewritten.
        return;
    }
    // Every handled command rewrites the caption, so status and entry changes show in the window
    // text.
    writeCaption(window, player);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The Player pointer passed as CreateWindowExW's last argument is kept with the window;
        // messages that arrive before WM_NCCREATE find null and go to DefWindowProcW.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* player = reinterpret_cast<Player*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (player) {
        switch (message) {
        case WM_USER:
            // The query's answer becomes the message result that SendMessageTimeoutW hands back to
            // the sender.
            return query(window, *player, wParam, lParam);
        case WM_COMMAND:
            command(window, *player, wParam, lParam);
            return 0;
        case WM_TIMER:
            timer(window, *player, wParam);
            return 0;
        case WM_DESTROY:
            // Makes GetMessageW return 0, which ends WinMain's loop.
            PostQuitMessage(0);
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK swatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const auto* player = reinterpret_cast<const Player*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (player && message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const StandIn::Colour colour =
            StandIn::kSwatchColours[static_cast<std::size_t>(player->position) % StandIn::kSwatchColours.size()];
        HBRUSH brush = CreateSolidBrush(RGB(colour.red, colour.green, colour.blue));
        RECT area;
        GetClientRect(window, &area);
        FillRect(dc, &area, brush);
        // The brush is created and freed on each paint.
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A visible window of its own for --swatch X Y W H; the player's window stays hidden.
HWND makeSwatch(HINSTANCE instance, Player& player, const int (&place)[4])
{
    WNDCLASSEXW swatchClass{};
    swatchClass.cbSize = sizeof swatchClass;
    swatchClass.lpfnWndProc = swatchProc;
    swatchClass.hInstance = instance;
    swatchClass.lpszClassName = kSwatchClass;
    // Without its class there is no swatch; WinMain then runs without one.
    if (!RegisterClassExW(&swatchClass))
        return nullptr;
    return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kSwatchClass, L"Stand-in swatch",
                           WS_POPUP | WS_VISIBLE, place[0], place[1], place[2], place[3], nullptr, nullptr, instance,
                           &player);
}

std::wstring fromUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    // The length is passed explicitly, so no terminator is counted and, unlike in toAnsi, nothing
    // needs trimming.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// Lines of "path<TAB>artist<TAB>title" in UTF-8; a line without two tabs is skipped.
std::vector<Song> readPlaylist(const wchar_t* file)
{
    std::vector<Song> songs;
    FILE* in = _wfopen(file, L"rb");
    if (!in)
        return songs;
    std::string content;
    char buffer[4096];
    // Reads the whole file in 4096-byte chunks before splitting it into lines.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        content.append(buffer, got);
    std::fclose(in);
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        // CRLF lines lose their carriage return, so the title does not end in one.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t first = line.find('\t');
        // A line with one tab or none gives npos and is skipped; any tabs after the second stay in
        // the title.
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos)
            continue;
        songs.push_back({fromUtf8(line.substr(0, first)), fromUtf8(line.substr(first + 1, second - first - 1)),
                         fromUtf8(line.substr(second + 1))});
    }
    return songs;
}

// The --send mode: one of the stand-in's own queries to the stand-in that runs.
int send(const wchar_t* idText, const wchar_t* dataText)
{
    const HWND window = FindWindowW(kWindowClass, nullptr);
    if (!window)
        return 1;
    // Text that is not a number parses as 0.
    const UINT id = static_cast<UINT>(std::wcstoul(idText, nullptr, 10));
    const WPARAM data = static_cast<WPARAM>(std::wcstoull(dataText, nullptr, 10));
    // The hang is posted rather than sent, so this process exits at once instead of waiting out
    // the sleep.
    if (id == StandIn::kHang)
        return PostMessageW(window, WM_USER, data, static_cast<LPARAM>(id)) ? 0 : 1;
    DWORD_PTR answer = 0;
    // Gives up when the window is hung, or after 5 s at most; exit code 1 means no window or no
    // answer, otherwise the answer is printed.
    if (!SendMessageTimeoutW(window, WM_USER, data, static_cast<LPARAM>(id), SMTO_ABORTIFHUNG, 5000, &answer))
        return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(answer));
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    Player player;
    int swatchPlace[4] = {};
    bool swatch = false;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // An option that takes values is honoured only when its values follow it; an unknown word is
    // skipped.
    for (int i = 1; argv && i < argc; ++i) {
        if (argv[i] == StandIn::kOptionLog && i + 1 < argc)
            player.log = _wfopen(argv[++i], L"ab");
        else if (argv[i] == StandIn::kOptionNoWide)
            player.answerWide = false;
        else if (argv[i] == StandIn::kOptionPlaylist && i + 1 < argc)
            player.playlist = readPlaylist(argv[++i]);
        else if (argv[i] == StandIn::kOptionTimes && i + 1 < argc)
            player.times = _wfopen(argv[++i], L"ab");
        else if (argv[i] == StandIn::kOptionSwatch && i + 4 < argc) {
            for (int& value : swatchPlace)
                value = static_cast<int>(std::wcstol(argv[++i], nullptr, 10));
            swatch = true;
        }
        else if (argv[i] == StandIn::kOptionSend && i + 2 < argc) {
            const int result = send(argv[i + 1], argv[i + 2]);
            LocalFree(argv);
            return result;
        }
    }
    LocalFree(argv);
    // With no playlist file, an unreadable one, or one without valid lines, the built-in entries
    // are used.
    if (player.playlist.empty()) {
        for (const StandIn::Entry& entry : StandIn::kPlaylist)
            player.playlist.push_back(
                {std::wstring(entry.path), std::wstring(entry.artist), std::wstring(entry.title)});
    }
    // Both name lists are built once here and never changed afterwards, which keeps the pointers
    // that fileName returns valid.
    for (const Song& song : player.playlist) {
        player.wideNames.push_back(song.path);
        player.ansiNames.push_back(toAnsi(song.path));
    }
    // Made once; if it fails, kAtMemoryEnd answers 0.
    player.edge.make();

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass))
        return 1;
    // A hidden top-level window: FindWindow finds it, and nothing shows on the test's screen.
    HWND window = CreateWindowExW(0, kWindowClass, L"Winamp", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 275,
                                  116, nullptr, nullptr, instance, &player);
    if (!window)
        return 1;
    if (swatch)
        player.swatch = makeSwatch(instance, player, swatchPlace);
    // Replaces the bare initial caption with the song's caption; the driver's start waits for
    // exactly this change.
    writeCaption(window, player);

    MSG message;
    // GetMessageW returns 0 after PostQuitMessage and -1 on error; either ends the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (player.log)
        std::fclose(player.log);
    if (player.times)
        std::fclose(player.times);
    return 0;
}
