/*
 * Mirrors the text area's line geometry into a property on its X window and turns client messages
 * sent to that window into scrolling. Signals and events from the editor lead to publish(), which
 * writes only when a field differs from the last write. A handled request also stores its serial,
 * so the property shows which request its metrics follow.
 */
#include "edit_area_link.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScrollBar>
#include <cstdlib>
#include <cstring>

#include "host/x11/x11.h"
#include "memo_edit.h"

namespace zuna::memo {

EditAreaLink::EditAreaLink(MemoEdit* edit) : QObject(edit), edit_(edit) {
    c_ = qt::xConnection();
    if (!c_) return;
    areaAtom_ = qt::internAtom(c_, editlink::kAreaProperty);
    scrollAtom_ = qt::internAtom(c_, editlink::kScrollMessage);
    if (areaAtom_ == XCB_ATOM_NONE || scrollAtom_ == XCB_ATOM_NONE) {
        // A null connection marks the link as off; publish(), the native filter and the destructor
        // test it.
        c_ = nullptr;
        return;
    }
    QWidget* viewport = edit_->viewport();
    viewport->setAttribute(Qt::WA_NativeWindow);
    area_ = static_cast<xcb_window_t>(viewport->winId());

    connect(edit_, &QPlainTextEdit::updateRequest, this, [this] { publish(); });
    connect(edit_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { publish(); });
    connect(edit_, &QPlainTextEdit::blockCountChanged, this, [this] { publish(); });
    viewport->installEventFilter(this);
    edit_->installEventFilter(this);
    qApp->installNativeEventFilter(this);
    publish();
}

EditAreaLink::~EditAreaLink() {
    if (c_) qApp->removeNativeEventFilter(this);
}

bool EditAreaLink::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Show:
            publish();
            break;
        default:
            break;
    }
    return false;
}

bool EditAreaLink::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!c_ || eventType != "xcb_generic_event_t") return false;
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    // X sets the top bit on events sent by a client, so it is masked off before comparing.
    if ((ev->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* cm = reinterpret_cast<const xcb_client_message_event_t*>(ev);
    if (cm->window != area_ || cm->type != scrollAtom_ || cm->format != 32) return false;
    edit_->scrollLines(static_cast<int32_t>(cm->data.data32[0]));
    // The scroll may already have published under the old serial through valueChanged. A new
    // serial makes the fields differ even when the range's end stopped the scroll.
    serial_ = cm->data.data32[1];
    publish();
    return true;
}

void EditAreaLink::publish() {
    if (!c_) return;
    const LineMetrics m = edit_->lineMetrics();
    std::array<uint32_t, editlink::FieldCount> fields{};
    fields[editlink::Version] = editlink::kVersion;
    fields[editlink::LineHeight] = static_cast<uint32_t>(m.lineHeight);
    fields[editlink::Line0Top] = static_cast<uint32_t>(static_cast<int32_t>(m.line0Top));
    fields[editlink::FirstLine] = static_cast<uint32_t>(m.firstLine);
    fields[editlink::Serial] = serial_;
    if (fields == published_) return;
    published_ = fields;
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, area_, areaAtom_, XCB_ATOM_CARDINAL, 32,
                        static_cast<uint32_t>(fields.size()), fields.data());
    // xcb queues requests; the flush sends this one now.
    xcb_flush(c_);
}

}  // namespace zuna::memo
