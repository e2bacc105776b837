#include "host/qt/animation.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace zuna::qt {

namespace {

// How often a paused animation looks whether its window shows again.
constexpr int kPausePollMs = 100;

// The frame as 8-bit indexes into its own colours when it has 256 or fewer (a GIF frame
// nearly always has), else as it was composed. Exact either way: the same colours show.
QImage compact(const QImage& composed, const std::vector<uint32_t>& grid) {
    const int w = composed.width(), h = composed.height();
    std::unordered_map<uint32_t, uint8_t> index;
    index.reserve(512);
    QList<QRgb> table;
    QImage out(composed.size(), QImage::Format_Indexed8);
    if (out.isNull()) return composed;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = grid.data() + static_cast<std::size_t>(y) * w;
        uchar* line = out.scanLine(y);
        uint32_t last = ~0u;
        uint8_t lastIndex = 0;
        for (int x = 0; x < w; ++x) {
            const uint32_t c = row[x];
            if (c != last) {
                auto it = index.find(c);
                if (it == index.end()) {
                    if (table.size() == 256) return composed;
                    it = index.emplace(c, static_cast<uint8_t>(table.size())).first;
                    // 0x00BBGGRR to Qt's 0xAARRGGBB.
                    table.push_back(qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
                }
                last = c;
                lastIndex = it->second;
            }
            line[x] = lastIndex;
        }
    }
    out.setColorTable(table);
    return out;
}

}  // namespace

std::unique_ptr<FrameDecoder> FrameDecoder::open(std::unique_ptr<CountedPicture> file,
                                                 std::unique_ptr<QImageReader> reader, QSize size,
                                                 QColor base) {
    // Called right after the first frame was read: its delay is the one the reader reports.
    const int delay = reader->nextImageDelay();
    // What every frame costs to decode, before the decoder is asked for any more of them: a
    // file beyond the limits is cut where it passes them and shows its first frame only.
    file->countRest();
    if (file->overLimits() || !file->gif()) return nullptr;
    const int count = reader->imageCount();
    if (count < 2 || !FramesWithinLimits(count, size.width(), size.height())) return nullptr;
    std::unique_ptr<FrameDecoder> d(new FrameDecoder);
    d->firstDelay_ = delay;
    d->count_ = count;
    d->loop_ = reader->loopCount();
    d->file_ = std::move(file);
    d->reader_ = std::move(reader);
    d->size_ = size;
    d->base_ = base;
    return d;
}

std::vector<int64_t> FrameDecoder::decodeWork() const {
    return file_->gif()->images();
}

bool FrameDecoder::decodeNext(PixelView& pixels, int& delayMs) {
    const QImage img = reader_->read();
    if (img.isNull() || img.size() != size_) return false;
    delayMs = reader_->nextImageDelay();
    // As the first frame shows: transparent pixels show the window colour.
    if (composed_.isNull()) composed_ = QImage(size_, QImage::Format_RGBX8888);
    if (composed_.isNull()) return false;
    composed_.fill(base_);
    {
        QPainter p(&composed_);
        p.drawImage(0, 0, img);
    }
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "colours are read as little-endian words");
    const int w = size_.width(), h = size_.height();
    grid_.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(composed_.constScanLine(y));
        uint32_t* out = grid_.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = row[x] & 0x00FFFFFFu;
    }
    pixels = PixelView{w, h, grid_.data(), w};
    return true;
}

void FrameDecoder::keep(const POINT* points, int count) {
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    kept_.push_back({compact(composed_, grid_), QRegion(poly, Qt::WindingFill)});
}

FrameAnimation::FrameAnimation(Show show, std::function<bool()> paused)
    : show_(std::move(show)), paused_(std::move(paused)) {
    timer_.setSingleShot(true);
    // A coarse timer may fire up to 5 % of its interval early or late.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void FrameAnimation::start(std::vector<ShownFrame> frames, const std::vector<int>& delaysMs,
                           int loopCount) {
    stop();
    if (frames.size() < 2 || frames.size() != delaysMs.size()) return;
    frames_ = std::move(frames);
    player_ = FramePlayer(delaysMs, loopCount);
    clock_.start();
    dueMs_ = player_.delayMs();
    leftMs_ = -1;
    // The window is usually still hidden: the first frame's time then starts at the show.
    if (!followWindow()) wakeAt(dueMs_);
}

void FrameAnimation::stop() {
    timer_.stop();
    frames_.clear();
    frames_.shrink_to_fit();
    player_ = FramePlayer();
    leftMs_ = -1;
}

void FrameAnimation::windowChanged() {
    if (player_.running() && !followWindow()) wakeAt(dueMs_);
}

bool FrameAnimation::followWindow() {
    const qint64 now = clock_.elapsed();
    if (paused_()) {
        if (leftMs_ < 0) leftMs_ = std::max<qint64>(0, dueMs_ - now);
        timer_.start(kPausePollMs);
        return true;
    }
    if (leftMs_ >= 0) {
        dueMs_ = now + leftMs_;
        leftMs_ = -1;
    }
    return false;
}

void FrameAnimation::wakeAt(qint64 atMs) {
    timer_.start(static_cast<int>(std::clamp<qint64>(atMs - clock_.elapsed(), 0, INT32_MAX)));
}

void FrameAnimation::tick() {
    if (followWindow()) return;
    const qint64 now = clock_.elapsed();
    if (now < dueMs_) return wakeAt(dueMs_);  // woken by the window before the frame's end
    if (!player_.advance()) return;  // played as often as the file says: the last frame stays
    show_(frames_[static_cast<std::size_t>(player_.frame())]);
    // The next frame's time runs from when this one was due; after a stall of more than a
    // frame (a busy machine, a debugger), from now, rather than hurrying through the frames.
    const qint64 delay = player_.delayMs();
    dueMs_ = (now - dueMs_ > delay ? now : dueMs_) + delay;
    wakeAt(dueMs_);
}

}  // namespace zuna::qt
