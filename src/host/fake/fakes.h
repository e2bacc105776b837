#pragma once
// Fakes of the platform interfaces for tests without a window system. Each fake records
// what the logic asked of it and answers from plain fields that a test sets.

#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "state/platform.h"

namespace zuna::fake {

// Thrown by FakeSystem::endNow: the process "ended at once".
struct ProcessEnded : std::runtime_error {
    ProcessEnded() : std::runtime_error("process ended") {}
};

// A picture made in a test: colours 0x00BBGGRR row by row.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> bits;
};

// A picture from ASCII art, one string a row, each character looked up in the palette
// (a character missing from it is an error of the test).
Picture PictureFromAscii(const std::vector<std::string>& rows,
                         const std::map<char, uint32_t>& palette);

// The frames after the first of an animated picture, as a test gives them, each a picture
// and its delay; records what the logic decoded and kept.
class FakeFrames final : public FrameSource {
public:
    struct Frame {
        Picture picture;
        int delayMs = 100;
    };
    FakeFrames() = default;
    // fileCount: the frames the file says it holds; -1 for the first and the later ones given.
    FakeFrames(int firstDelayMs, std::vector<Frame> frames, int fileCount = -1)
        : firstDelay(firstDelayMs), later(std::move(frames)), count(fileCount) {}

    int frameCount() const override;
    int loopCount() const override { return loops; }
    int firstDelayMs() const override { return firstDelay; }
    // Each frame costs its own pixels unless `work` says otherwise.
    std::vector<int64_t> decodeWork() const override;
    bool decodeNext(PixelView& pixels, int& delayMs) override;
    void keep(const POINT* points, int count) override;

    int firstDelay = 100;
    std::vector<Frame> later;
    int count = -1;
    int loops = -1;
    std::vector<int64_t> work;
    int decoded = 0;  // later frames decoded so far
    // Each outline kept: the frame it belongs to (1 = the second), its points.
    std::vector<std::pair<int, std::vector<POINT>>> kept;
};

class FakeWindowSystem;

class FakeWindow final : public MascotWindow {
public:
    explicit FakeWindow(FakeWindowSystem& ws) : ws_(ws) {}

    void setCaption(const std::string& text) override;
    std::string caption() const override { return caption_; }
    float left() const override;
    float top() const override;
    float width() const override;
    float height() const override;
    void move(float left, float top) override;
    void resize(float width, float height) override;
    void setVisible(bool on) override;
    bool isVisible() const override { return visible; }
    void minimize() override;
    void showNormal() override;
    bool isMinimized() const override { return minimized; }
    void setTopmost(bool on) override;
    void setRegion(const POINT* points, int count) override;
    void closeWindow() override;
    WinId handle() const override { return id; }
    bool loadPicture(const std::string& path) override;
    PixelView pixels() const override;
    void setFramesWanted(bool on) override;
    FrameSource* laterFrames() override;
    void startAnimation(const std::vector<int>& delaysMs, int loopCount) override;

    // State, in pixels like the real window.
    WinId id = 0x100001;
    std::string caption_ = "ズナ";
    int32_t leftPx = 0, topPx = 0, widthPx = 0, heightPx = 0;
    bool visible = false;
    bool minimized = false;
    bool topmost = false;
    std::vector<POINT> region;  // the last region set
    int regionSets = 0;
    int moves = 0;  // calls of move()
    bool closed = false;
    std::function<void()> onClose;  // the closing procedure, wired by the test
    // Pictures by path; loadPicture of a path not here fails.
    std::map<std::string, Picture> pictures;
    std::function<void()> onLoad;  // runs while a picture loads
    Picture loaded;
    std::string loadedPath;
    // Every effect in order: "caption ズナ1", "move 10 20" (pixels), "resize 100 118",
    // "hide", "show", "minimize", "normal", "topmost 1", "region 25", "load PATH", "close".
    std::vector<std::string> log;

    // Animated pictures: the later frames by path. As the real window does, a loadPicture with
    // frames wanted keeps those of a picture that has more than one frame, and laterFrames()
    // hands them out until startAnimation; every loadPicture ends the animation before.
    std::map<std::string, FakeFrames> frames;
    bool framesWanted = false;
    // The animation calls in order: "wanted 1" (or 0), "later PATH" (its frames handed out) or
    // "later none", "animate PATH 100 250 loop -1" (the display times, the loop count).
    std::vector<std::string> frameLog;
    struct Animation {
        std::string path;
        std::vector<int> delaysMs;
        int loopCount = 0;
        int regionSets = 0;    // regions set before it started
        bool visible = false;  // the window shown when it started
    };
    std::vector<Animation> animations;  // every startAnimation that animates
    std::string animating;              // the picture that animates now; "" for none

private:
    FakeWindowSystem& ws_;
    FakeFrames* handed_ = nullptr;  // the later frames laterFrames() hands out
};

class FakeTimer final : public Timer {
public:
    FakeTimer(bool on, int ms) : on_(on), ms_(ms) {}
    void setEnabled(bool on) override { on_ = on; }
    bool enabled() const override { return on_; }
    void setInterval(int ms) override {
        ms_ = ms;
        ++intervalSets;
    }
    int interval() const override { return ms_; }
    int intervalSets = 0;

private:
    bool on_;
    int ms_;
};

class FakeMenu final : public PopupMenu {
public:
    int popup(const std::vector<MenuItem>& items) override;
    std::deque<int> choices;  // answered in turn; -1 (dismissed) when empty
    std::vector<std::vector<MenuItem>> shown;
    std::function<void()> onPopup;  // runs while the menu is "open"
};

struct Message {
    std::string text;
    std::string title;
};

class FakeDialogs final : public Dialogs {
public:
    void MsgBox(const std::string& text, const std::string& title) override;
    std::string getOpenFileName(OpenFileRequest& request) override;
    std::string getExistingDirectory(WinId owner, const std::string& title,
                                     const std::string& folder) override;

    std::vector<Message> messages;
    std::function<void(const Message&)> onMessage;
    std::deque<std::string> openFileAnswers;  // "" (cancel) when empty
    std::vector<OpenFileRequest> openFileRequests;
    std::deque<std::string> folderAnswers;
    struct FolderRequest {
        WinId owner;
        std::string title, folder;
    };
    std::vector<FolderRequest> folderRequests;
};

struct FakeTopLevel {
    WinId id = 0;
    std::string caption;
    std::string className;
};

class FakeWindowSystem final : public WindowSystem {
public:
    std::vector<WinId> EnumWindows() override;
    std::vector<TopLevelWindow> listWindows() override;
    std::string GetWindowText(WinId w) override;
    std::string GetClassName(WinId w) override;
    int32_t GetSystemMetrics(int index) override;
    POINT GetCursorPos() override { return cursor; }
    ScreenInfo screen() override { return scr; }
    void lockInstances() override { ++locks; }
    void unlockInstances() override { --locks; }
    // Lays the desktop out as these monitors, in pixels (left, top, width, height), the primary
    // first, which also gives the screen's size and SM_CXSCREEN.
    void setMonitors(std::initializer_list<std::array<int32_t, 4>> pixels);

    // Other processes' windows; the fake mascot window is listed too when includeOwn is set.
    std::vector<FakeTopLevel> others;
    FakeWindow* own = nullptr;
    bool includeOwn = true;
    std::map<int, int32_t> metrics = {{0, 1024}, {2, 17}, {3, 17}, {4, 18}, {15, 20}, {32, 4}};
    POINT cursor;
    ScreenInfo scr{1024 * 15.0f, 768 * 15.0f, 15, 15};
    int locks = 0;
    std::vector<int> metricCalls;
    // How often the window list was read, whole (listWindows) or as handles (EnumWindows), and
    // how often a single caption.
    int listings = 0;
    int captionReads = 0;
    int locksAtListing = -1;  // the numbering lock's depth at the last reading
};

struct StartedProcess {
    std::string program;
    std::vector<std::string> args;
};

class FakeSystem final : public System {
public:
    std::string argumentText() override { return args; }
    bool hasArguments() override { return withArguments || !args.empty(); }
    std::string exePath() override { return exe; }
    std::string settingsFolder() override;
    uint32_t GetTickCount() override { return ticks; }
    void Sleep(int ms) override;
    DateTime now() override { return clock; }
    std::string currentDir() override { return cwd; }
    void setCurrentDir(const std::string& dir) override { cwd = dir; }
    bool startDetached(const std::string& program, const std::vector<std::string>& a) override;
    bool startDetached(const std::string& program, const std::vector<std::string>& a,
                       int64_t& pid) override;
    bool shellOpen(const std::string& fileOrUrl) override;
    // The tests work in real temporary folders: files are the disk's.
    bool fileExists(const std::string& path) override;
    bool isFolder(const std::string& path) override;
    std::vector<std::string> listFiles(const std::string& folder) override;
    std::string kernelName() override;
    [[noreturn]] void endNow() override;

    std::string args;
    bool withArguments = false;  // started with arguments even when `args` is "" (zuna "")
    std::string exe = "/opt/zuna/zuna";
    std::string settingsDir;  // "" : beside the executable
    uint32_t ticks = 12345;
    DateTime clock = DateTime::make(2026, 12, 20, 12, 0, 0);
    std::string cwd = "/home/user";
    std::vector<int> sleeps;
    std::function<void(int)> onSleep;  // runs at each Sleep, for example to open a window
    std::vector<StartedProcess> started;
    int64_t nextPid = 4000;                // the id the next started process gets
    std::function<void(int64_t)> onStart;  // runs after each start, with the new process's id
    std::vector<std::string> opened;
    bool ended = false;
    std::optional<std::string> kernel;  // the kernel's name and release; unset: this machine's
    int kernelReads = 0;
};

class FakeRandom final : public Random {
public:
    void Randomize(uint32_t s) override { seed = s; }
    float Rnd() override;
    uint32_t seed = 0;
    std::deque<float> values;  // answered in turn; `fallback` when empty
    float fallback = 0.0f;
    int draws = 0;
};

class FakeSettingsDialog final : public SettingsDialogHost {
public:
    void showDialog(bool focusFolder) override { shows.push_back(focusFolder); }
    void closeDialog() override { ++closes; }
    std::vector<bool> shows;
    int closes = 0;
};

class FakeEditorWindows final : public EditorWindows {
public:
    WinId findTextArea(WinId topLevel) override;
    bool lineScroll(WinId area, int lines) override {
        scrolls.push_back({area, lines});
        return answers;
    }
    POINT areaOrigin(WinId) override { return origin; }
    double lineTop(WinId, int line) override { return (line - scrolled()) * lineHeight; }
    int64_t processId(WinId topLevel) override;
    POINT frameOrigin(WinId topLevel) override;

    std::map<WinId, WinId> areas;   // top-level -> text area
    std::map<WinId, int64_t> pids;  // top-level -> its process, when known
    std::map<WinId, POINT> frames;  // top-level -> its frame's corner
    bool answers = true;            // false: a stopped editor
    std::vector<std::pair<WinId, int>> scrolls;
    POINT origin{300, 200};
    double lineHeight = 16;
    int scrolled() const {
        int n = 0;
        for (auto& s : scrolls) n += s.second;
        return n;
    }
};

// One of each fake, wired together.
struct FakeWorld {
    FakeWorld();
    Platform platform();

    FakeWindowSystem windows;
    FakeWindow window{windows};
    FakeTimer timer1{true, 100};
    FakeTimer timer2{false, 5000};
    FakeMenu menu;
    FakeDialogs dialogs;
    FakeSystem sys;
    FakeRandom random;
    FakeSettingsDialog settingsDialog;
    FakeEditorWindows editor;
};

}  // namespace zuna::fake
