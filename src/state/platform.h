#pragma once
// The services the mascot logic asks of the window system and the operating system.
// The Qt/X11 side implements them in host/qt/, the tests use the fakes of host/fake/.
// Positions and sizes of windows are in twips, pictures and the cursor in pixels.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "text/datetime.h"
#include "trace/pixels.h"

namespace zuna {

using WinId = uint64_t;  // an X window id; 0 is none

// The frames after the first of an animated picture, decoded one at a time as the toolkit
// composes them (disposal and transparency handled), shown over the window colour.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Frames in the file, the first included.
    virtual int frameCount() const = 0;
    // Repeats after the first play as the file says; -1 for ever.
    virtual int loopCount() const = 0;
    // The first frame's delay in milliseconds, as the file says.
    virtual int firstDelayMs() const = 0;
    // What decoding each frame costs, in pixels the decoder steps through, the first first:
    // one entry a frame the decoder can reach (a frame's own width x height when its data is
    // sound, more when the data runs on).
    virtual std::vector<int64_t> decodeWork() const = 0;
    // Decodes the next frame: its colours (valid until the next call) and its delay in
    // milliseconds as the file says; false at the end or at a frame that cannot be decoded.
    virtual bool decodeNext(PixelView& pixels, int& delayMs) = 0;
    // The frame decoded last shows with this outline (window coordinates, winding rule).
    virtual void keep(const POINT* points, int count) = 0;
};

// The mascot window Form1 with its picture child Pic. Its outer rectangle is the window
// itself; Pic sits at (BDR_W, BDR_W + CAP_H) inside it.
class MascotWindow {
public:
    virtual ~MascotWindow() = default;
    virtual void setCaption(const std::string& text) = 0;
    virtual std::string caption() const = 0;
    // Outer left, top, width and height in twips, as the window system reports them.
    virtual float left() const = 0;
    virtual float top() const = 0;
    virtual float width() const = 0;
    virtual float height() const = 0;
    // Moves the outer top-left corner, size unchanged; fractions of a pixel are rounded.
    virtual void move(float left, float top) = 0;
    // Sets the outer size; width() and height() then report what the window took.
    virtual void resize(float width, float height) = 0;
    virtual void setVisible(bool on) = 0;
    virtual bool isVisible() const = 0;
    virtual void minimize() = 0;
    // Restores a minimised window (and shows a hidden one).
    virtual void showNormal() = 0;
    // The minimised state as the window system reports it now.
    virtual bool isMinimized() const = 0;
    // Keeps the window above others, or back among them, without moving or activating it;
    // a hidden window is shown.
    virtual void setTopmost(bool on) = 0;
    // The window's visible and clickable region: a polygon in window coordinates, winding rule.
    virtual void setRegion(const POINT* points, int count) = 0;
    // Closes the window; its closing procedure runs and the process then ends.
    virtual void closeWindow() = 0;
    virtual WinId handle() const = 0;
    // Loads a picture into Pic and repaints it; false when it cannot be decoded.
    virtual bool loadPicture(const std::string& path) = 0;
    // The pixels of the loaded picture; valid until the next loadPicture.
    virtual PixelView pixels() const = 0;

    // Animation. Every loadPicture ends the animation of the picture before. With frames
    // wanted, loadPicture keeps the decoder of a picture that has more than one frame, and
    // laterFrames() hands it out until startAnimation; otherwise laterFrames() is null.
    virtual void setFramesWanted(bool on) = 0;
    virtual FrameSource* laterFrames() = 0;
    // Lets the decoder go and shows the first frame and the kept ones in turn, each for its
    // display time (one entry a frame, the first frame's first), on a timer of its own; a
    // hidden or minimised window keeps its frame until it shows again. One entry: no animation.
    virtual void startAnimation(const std::vector<int>& delaysMs, int loopCount) = 0;
};

class Timer {
public:
    virtual ~Timer() = default;
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
};

struct MenuItem {
    std::string caption;
    bool checked = false;
    bool enabled = true;
};

class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    // Shows the items at the cursor and waits for the user: the chosen index, or -1.
    virtual int popup(const std::vector<MenuItem>& items) = 0;
};

struct OpenFileRequest {
    WinId owner = 0;
    std::string title;
    std::string folder;  // the folder the dialog opens in
    // File types in their order: a description and its patterns ("*.bmp *.gif").
    std::vector<std::pair<std::string, std::string>> filters;
    int filterIndex = 1;  // 1-based; the dialog hands back the one it left
};

// Modal dialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message box with an OK button only.
    virtual void MsgBox(const std::string& text, const std::string& title) = 0;
    // The chosen file's full path, or "" when cancelled.
    virtual std::string getOpenFileName(OpenFileRequest& request) = 0;
    // The chosen folder (no trailing "/"), or "" when cancelled.
    virtual std::string getExistingDirectory(WinId owner, const std::string& title,
                                             const std::string& folder) = 0;
};

// One monitor's rectangle on the desktop, in twips.
struct MonitorRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// A top-level window as the window list reads it.
struct TopLevelWindow {
    WinId id = 0;
    std::string caption;    // "" when it has none or it cannot be read
    std::string className;  // likewise
};

struct ScreenInfo {
    // The primary monitor's size: the screen of the system metrics.
    float widthTwips = 0;
    float heightTwips = 0;
    int TPPX = 15;
    int TPPY = 15;
    // The desktop's monitors, the primary first; none listed is the primary alone at (0, 0).
    // A fixed array: the motion tick reads the screen ten times a second and never allocates.
    static constexpr int kMaxMonitors = 16;
    std::array<MonitorRect, kMaxMonitors> monitors{};
    int monitorCount = 0;
};

// The system metrics the mascot asks for, by their Windows index.
enum SystemMetric : int {
    SM_CXSCREEN = 0,   // the primary screen's width
    SM_CXVSCROLL = 2,  // a vertical scroll bar's width
    SM_CYHSCROLL = 3,  // a horizontal scroll bar's height
    SM_CYCAPTION = 4,  // the caption's height
    SM_CYMENU = 15,    // a menu bar's height
    SM_CXFRAME = 32,   // the sizable frame's width
};

// Other windows of the display, the cursor, the screen and system metrics.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // Every top-level client window, mapped, minimised or withdrawn, in stacking order.
    virtual std::vector<WinId> EnumWindows() = 0;
    // The same windows with their captions and class names, all read at one moment.
    virtual std::vector<TopLevelWindow> listWindows() = 0;
    // A window's caption and class name; "" when it cannot be read.
    virtual std::string GetWindowText(WinId w) = 0;
    virtual std::string GetClassName(WinId w) = 0;
    // The metric by its index (a SystemMetric; another index answers the screen's width), in
    // pixels.
    virtual int32_t GetSystemMetrics(int index) = 0;
    virtual POINT GetCursorPos() = 0;
    virtual ScreenInfo screen() = 0;
    // Serialises the instance numbering between processes: held from the caption search until
    // the new caption is visible to the others.
    virtual void lockInstances() = 0;
    virtual void unlockInstances() = 0;
};

// The process and the operating system.
class System {
public:
    virtual ~System() = default;
    // The process's arguments joined by one blank; "" without arguments.
    virtual std::string argumentText() = 0;
    // Whether the process was started with any argument at all, even an empty one.
    virtual bool hasArguments() = 0;
    // The real path of the running executable.
    virtual std::string exePath() = 0;
    // The folder of the settings file: beside the executable when that folder is writable,
    // otherwise the user's configuration folder for zuna (no trailing "/").
    virtual std::string settingsFolder() = 0;
    virtual uint32_t GetTickCount() = 0;
    virtual void Sleep(int ms) = 0;
    virtual DateTime now() = 0;
    virtual std::string currentDir() = 0;
    virtual void setCurrentDir(const std::string& dir) = 0;
    // Starts a program with an argument list, never through a shell; does not wait.
    virtual bool startDetached(const std::string& program,
                               const std::vector<std::string>& args) = 0;
    // The same, and gives the started process's id in pid (0 when it did not start).
    virtual bool startDetached(const std::string& program, const std::vector<std::string>& args,
                               int64_t& pid) = 0;
    // Opens a local file (absolute path) or a web address with the desktop's associated program.
    virtual bool shellOpen(const std::string& fileOrUrl) = 0;
    // True when a file or folder of exactly that name exists; a dangling or looping link does not.
    virtual bool fileExists(const std::string& path) = 0;
    // True when the path names a folder, links followed.
    virtual bool isFolder(const std::string& path) = 0;
    // The names of the regular files (links followed) directly inside the folder, in no order;
    // none when it cannot be read.
    virtual std::vector<std::string> listFiles(const std::string& folder) = 0;
    // The kernel's name and release ("Linux 6.1.0-13-amd64"); "" when unknown.
    virtual std::string kernelName() = 0;
    // Ends the process at once: no closing procedure runs, nothing is saved, the exit status
    // is not zero.
    [[noreturn]] virtual void endNow() = 0;
};

// A uniform random generator in [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual void Randomize(uint32_t seed) = 0;
    virtual float Rnd() = 0;
};

// The settings dialog Form2 as the mascot sees it.
class SettingsDialogHost {
public:
    virtual ~SettingsDialogHost() = default;
    // Shows the dialog without making it modal (loading it when it is not open); with
    // focusFolder the picture-folder box gets the keyboard focus.
    virtual void showDialog(bool focusFolder) = 0;
    // Closes the dialog if it is open (its closing procedure runs).
    virtual void closeDialog() = 0;
};

// The text editor's windows, for the explanation display.
class EditorWindows {
public:
    virtual ~EditorWindows() = default;
    // The editor's text area inside its top-level window, 0 when there is none.
    virtual WinId findTextArea(WinId topLevel) = 0;
    // Scrolls the text area down by a number of lines; false when the editor did not answer
    // in time (stopped or hung), so that nothing it published can be trusted.
    virtual bool lineScroll(WinId area, int lines) = 0;
    // The text area's left and top in screen pixels, the unit of the mascot's own window.
    virtual POINT areaOrigin(WinId area) = 0;
    // The vertical position of the first character of a line, in the same pixels from the
    // text area's top (negative above it); a scaled screen can give a fraction.
    virtual double lineTop(WinId area, int line) = 0;
    // The id of the process that owns a top-level window (_NET_WM_PID), 0 when unknown.
    virtual int64_t processId(WinId topLevel) = 0;
    // The top-left corner of a top-level window's frame in the same screen pixels, as the
    // window manager placed it (the window's own corner when it has no frame).
    virtual POINT frameOrigin(WinId topLevel) = 0;
};

// Everything the logic reaches, handed to Form1.
struct Platform {
    MascotWindow* window = nullptr;
    Timer* timer1 = nullptr;
    Timer* timer2 = nullptr;
    PopupMenu* menu = nullptr;
    Dialogs* dialogs = nullptr;
    WindowSystem* windows = nullptr;
    System* sys = nullptr;
    Random* random = nullptr;
    SettingsDialogHost* settingsDialog = nullptr;
    EditorWindows* editor = nullptr;
};

}  // namespace zuna
