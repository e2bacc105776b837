/*
 * Test doubles for the platform: calls are recorded in lists and counters, and answers come from
 * queues, maps and fields filled beforehand, with a fixed reply when these hold nothing. Callbacks
 * such as onLoad or onPopup run inside the call, after it is logged, so a test can change the
 * state midway. For an animated picture, loadPicture readies a decoder, laterFrames hands it out
 * and startAnimation gives it up. File queries are the exception, as they go to the real system.
 * FakeWorld owns the parts and joins them into one Platform.
 */
#include "host/fake/fakes.h"

#include <algorithm>
#include <cmath>

#include "host/os/system_calls.h"
#include "text/path_text.h"

namespace zuna::fake {

// Each character is one pixel and the first row sets the width, so {"ab", "ba"} gives a 2 x 2
// picture. A character missing from the palette throws std::out_of_range through at(); no rows
// give a 0 x 0 picture.
Picture PictureFromAscii(const std::vector<std::string>& rows,
                         const std::map<char, uint32_t>& palette) {
    Picture p;
    p.height = static_cast<int32_t>(rows.size());
    p.width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
    p.bits.reserve(static_cast<std::size_t>(p.width) * p.height);
    for (const std::string& row : rows) {
        if (static_cast<int32_t>(row.size()) != p.width)
            throw std::invalid_argument("ragged ASCII picture");
        for (char c : row) p.bits.push_back(palette.at(c));
    }
    return p;
}

namespace {
int32_t toPixels(float twips, int tpp) {
    // Rounds by the current rounding mode, by default halves to even: at 15 twips a pixel, 37.5
    // twips give 2 pixels and 52.5 give 4.
    return static_cast<int32_t>(std::nearbyint(twips / tpp));
}
}  // namespace

void FakeWindow::setCaption(const std::string& text) {
    caption_ = text;
    log.push_back("caption " + text);
}
float FakeWindow::left() const {
    return static_cast<float>(leftPx) * ws_.scr.TPPX;
}
float FakeWindow::top() const {
    return static_cast<float>(topPx) * ws_.scr.TPPY;
}
float FakeWindow::width() const {
    return static_cast<float>(widthPx) * ws_.scr.TPPX;
}
float FakeWindow::height() const {
    return static_cast<float>(heightPx) * ws_.scr.TPPY;
}

// Only whole pixels are kept, so left() and top() can differ from what was asked: at 15 twips a
// pixel, 100 twips become 7 pixels and read back as 105.
void FakeWindow::move(float l, float t) {
    leftPx = toPixels(l, ws_.scr.TPPX);
    topPx = toPixels(t, ws_.scr.TPPY);
    ++moves;
    log.push_back("move " + std::to_string(leftPx) + " " + std::to_string(topPx));
}

void FakeWindow::resize(float w, float h) {
    widthPx = toPixels(w, ws_.scr.TPPX);
    heightPx = toPixels(h, ws_.scr.TPPY);
    log.push_back("resize " + std::to_string(widthPx) + " " + std::to_string(heightPx));
}

void FakeWindow::setVisible(bool on) {
    visible = on;
    log.push_back(on ? "show" : "hide");
}

void FakeWindow::minimize() {
    minimized = true;
    log.push_back("minimize");
}

void FakeWindow::showNormal() {
    minimized = false;
    visible = true;
    log.push_back("normal");
}

// Shows the window whichever way the flag goes, so a hidden window becomes visible even when
// topmost is switched off.
void FakeWindow::setTopmost(bool on) {
    topmost = on;
    visible = true;
    log.push_back(on ? "topmost 1" : "topmost 0");
}

// Copies the points, so the caller may reuse its array afterwards.
void FakeWindow::setRegion(const POINT* points, int count) {
    region.assign(points, points + count);
    ++regionSets;
    log.push_back("region " + std::to_string(count));
}

// onClose runs before the flags change, so the callback still finds the window not yet closed.
void FakeWindow::closeWindow() {
    log.push_back("close");
    if (onClose) onClose();
    closed = true;
    visible = false;
}

// The animation and the decoder are dropped before the lookup. A failed load therefore leaves the
// former picture and path in place, but with no later frames to hand out.
bool FakeWindow::loadPicture(const std::string& path) {
    animating.clear();
    handed_ = nullptr;
    log.push_back("load " + path);
    if (onLoad) onLoad();
    // Looked up after onLoad, so a picture that the callback adds is still found.
    auto it = pictures.find(path);
    if (it == pictures.end()) return false;
    loaded = it->second;
    loadedPath = path;
    auto later = frames.find(path);
    // Wanting frames has to be set before the load; setting it later hands out no decoder for this
    // picture.
    if (framesWanted && later != frames.end() && later->second.frameCount() > 1) {
        // A new decoder: from the second frame on, nothing kept yet.
        handed_ = &later->second;
        handed_->decoded = 0;
        handed_->kept.clear();
    }
    return true;
}

void FakeWindow::setFramesWanted(bool on) {
    framesWanted = on;
    frameLog.push_back(on ? "wanted 1" : "wanted 0");
}

FrameSource* FakeWindow::laterFrames() {
    frameLog.push_back(handed_ ? "later " + loadedPath : "later none");
    return handed_;
}

// The request is logged even when nothing starts. It needs a decoder from the last load and at
// least two delays, and it uses the decoder up, so a second call without a new load starts
// nothing.
void FakeWindow::startAnimation(const std::vector<int>& delaysMs, int loopCount) {
    std::string e = "animate " + loadedPath;
    for (int d : delaysMs) e += " " + std::to_string(d);
    frameLog.push_back(e + " loop " + std::to_string(loopCount));
    const bool animates = handed_ && delaysMs.size() >= 2;
    handed_ = nullptr;
    if (!animates) return;
    animating = loadedPath;
    // Keeps the number of regions set and the visibility at this moment, which shows whether the
    // start came before or after those calls.
    animations.push_back({loadedPath, delaysMs, loopCount, regionSets, visible});
}

int FakeFrames::frameCount() const {
    // A negative count means the true one, the later frames plus the first; any other value lets
    // the file claim more or fewer frames than it holds.
    return count < 0 ? static_cast<int>(later.size()) + 1 : count;
}

std::vector<int64_t> FakeFrames::decodeWork() const {
    if (!work.empty()) return work;
    // Without explicit costs, each frame counts at the size of the first later one: three frames
    // with a later one of 10 x 8 give 80, 80, 80.
    const int64_t each =
        later.empty() ? 0 : int64_t{later[0].picture.width} * later[0].picture.height;
    return std::vector<int64_t>(static_cast<std::size_t>(std::max(0, frameCount())), each);
}

bool FakeFrames::decodeNext(PixelView& pixels, int& delayMs) {
    if (decoded >= static_cast<int>(later.size())) return false;
    const Frame& f = later[static_cast<std::size_t>(decoded++)];
    // The view points into the stored picture without copying, so it holds only while that frame
    // stays unchanged in the list.
    pixels = PixelView{f.picture.width, f.picture.height, f.picture.bits.data(), f.picture.width};
    delayMs = f.delayMs;
    return true;
}

void FakeFrames::keep(const POINT* points, int n) {
    // decodeNext has already moved decoded on, so the number is the frame's index in the file with
    // the first frame as 0: the first later frame is kept as 1.
    kept.push_back({decoded, std::vector<POINT>(points, points + n)});
}

PixelView FakeWindow::pixels() const {
    PixelView v;
    v.width = loaded.width;
    v.height = loaded.height;
    v.bits = loaded.bits.data();
    v.stride = loaded.width;
    return v;
}

int FakeMenu::popup(const std::vector<MenuItem>& items) {
    shown.push_back(items);
    // Runs before the queue is read, so the callback can still supply the choice.
    if (onPopup) onPopup();
    if (choices.empty()) return -1;
    const int c = choices.front();
    choices.pop_front();
    return c;
}

void FakeDialogs::MsgBox(const std::string& text, const std::string& title) {
    messages.push_back({text, title});
    if (onMessage) onMessage(messages.back());
}

std::string FakeDialogs::getOpenFileName(OpenFileRequest& request) {
    openFileRequests.push_back(request);
    if (openFileAnswers.empty()) return std::string();
    std::string a = openFileAnswers.front();
    openFileAnswers.pop_front();
    return a;
}

std::string FakeDialogs::getExistingDirectory(WinId owner, const std::string& title,
                                              const std::string& folder) {
    folderRequests.push_back({owner, title, folder});
    if (folderAnswers.empty()) return std::string();
    std::string a = folderAnswers.front();
    folderAnswers.pop_front();
    return a;
}

std::vector<TopLevelWindow> FakeWindowSystem::listWindows() {
    ++listings;
    // Remembers the lock count as it stood when the windows were listed.
    locksAtListing = locks;
    std::vector<TopLevelWindow> list;
    for (const auto& w : others) list.push_back({w.id, w.caption, w.className});
    // The own window comes last, after the others.
    if (own && includeOwn) list.push_back({own->id, own->caption_, "zuna"});
    return list;
}

std::vector<WinId> FakeWindowSystem::EnumWindows() {
    ++listings;
    locksAtListing = locks;
    std::vector<WinId> ids;
    for (const auto& w : others) ids.push_back(w.id);
    if (own && includeOwn) ids.push_back(own->id);
    return ids;
}

std::string FakeWindowSystem::GetWindowText(WinId w) {
    ++captionReads;
    // The own window answers by its id even when includeOwn keeps it out of the listings.
    if (own && w == own->id) return own->caption_;
    for (const auto& t : others)
        if (t.id == w) return t.caption;
    return std::string();
}

std::string FakeWindowSystem::GetClassName(WinId w) {
    if (own && w == own->id) return "zuna";
    for (const auto& t : others)
        if (t.id == w) return t.className;
    return std::string();
}

int32_t FakeWindowSystem::GetSystemMetrics(int index) {
    metricCalls.push_back(index);
    auto it = metrics.find(index);
    return it == metrics.end() ? 0 : it->second;
}

// Converts with the twips per pixel in force now, so these must be set first: at 15, a width of
// 1920 pixels becomes 28800 twips. Monitors beyond kMaxMonitors are dropped. The first one also
// sets the screen size; an empty list clears only the monitor count.
void FakeWindowSystem::setMonitors(std::initializer_list<std::array<int32_t, 4>> pixels) {
    const auto tx = static_cast<float>(scr.TPPX);
    const auto ty = static_cast<float>(scr.TPPY);
    scr.monitorCount = 0;
    for (const auto& m : pixels) {
        if (scr.monitorCount == ScreenInfo::kMaxMonitors) break;
        scr.monitors[static_cast<std::size_t>(scr.monitorCount++)] =
            MonitorRect{static_cast<float>(m[0]) * tx, static_cast<float>(m[1]) * ty,
                        static_cast<float>(m[2]) * tx, static_cast<float>(m[3]) * ty};
    }
    if (scr.monitorCount == 0) return;
    scr.widthTwips = scr.monitors[0].width;
    scr.heightTwips = scr.monitors[0].height;
    metrics[SM_CXSCREEN] = pixels.begin()[0][2];
}

std::string FakeSystem::settingsFolder() {
    return settingsDir.empty() ? FolderOf(exe) : settingsDir;
}

void FakeSystem::Sleep(int ms) {
    sleeps.push_back(ms);
    if (onSleep) onSleep(ms);
}

bool FakeSystem::startDetached(const std::string& program, const std::vector<std::string>& a) {
    int64_t pid = 0;
    return startDetached(program, a, pid);
}

bool FakeSystem::startDetached(const std::string& program, const std::vector<std::string>& a,
                               int64_t& pid) {
    started.push_back({program, a});
    pid = nextPid++;
    // The process id is assigned before the callback, which can thus register windows under it.
    if (onStart) onStart(pid);
    return true;
}

bool FakeSystem::shellOpen(const std::string& fileOrUrl) {
    opened.push_back(fileOrUrl);
    return true;
}

void FakeSystem::endNow() {
    // Set before the throw, which unwinds to whoever catches ProcessEnded instead of returning to
    // the caller.
    ended = true;
    throw ProcessEnded();
}

float FakeRandom::Rnd() {
    // Counts draws answered by the fallback too.
    ++draws;
    if (values.empty()) return fallback;
    const float v = values.front();
    values.pop_front();
    return v;
}

WinId FakeEditorWindows::findTextArea(WinId topLevel) {
    auto it = areas.find(topLevel);
    return it == areas.end() ? 0 : it->second;
}

int64_t FakeEditorWindows::processId(WinId topLevel) {
    auto it = pids.find(topLevel);
    return it == pids.end() ? 0 : it->second;
}

POINT FakeEditorWindows::frameOrigin(WinId topLevel) {
    auto it = frames.find(topLevel);
    return it == frames.end() ? POINT{} : it->second;
}

FakeWorld::FakeWorld() {
    // Lets the window system list this window and answer for its caption.
    windows.own = &window;
}

// The pointers lead into this FakeWorld, which must outlive the Platform it gives out.
Platform FakeWorld::platform() {
    Platform p;
    p.window = &window;
    p.timer1 = &timer1;
    p.timer2 = &timer2;
    p.menu = &menu;
    p.dialogs = &dialogs;
    p.windows = &windows;
    p.sys = &sys;
    p.random = &random;
    p.settingsDialog = &settingsDialog;
    p.editor = &editor;
    return p;
}

bool FakeSystem::fileExists(const std::string& path) {
    return os::FileExists(path);
}
bool FakeSystem::isFolder(const std::string& path) {
    return os::IsFolder(path);
}
std::vector<std::string> FakeSystem::listFiles(const std::string& folder) {
    return os::ListFiles(folder);
}
std::string FakeSystem::kernelName() {
    ++kernelReads;
    // A set kernel name replaces the real one; the read is counted either way.
    return kernel ? *kernel : os::KernelName();
}

}  // namespace zuna::fake
