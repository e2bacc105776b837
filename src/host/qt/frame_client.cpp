/*
 * Decides from recorded window facts which client each child of the root stands for, and says what
 * to read when the facts do not suffice. NextClientStep keeps nothing between calls: it searches
 * the whole reading again each time, so progress lies in the answers stored there. ClientSearch
 * runs many such searches together, with next() and the answer() calls taking turns until a round
 * comes back empty.
 */
#include "host/qt/frame_client.h"

#include <algorithm>
#include <utility>

namespace zuna::qt {
namespace {

// One pass over a reading, which it refers to and must not outlive.
struct Search {
    explicit Search(const FrameReading& reading) : r(reading) {}
    const FrameReading& r;
    XWindow found = 0;
    std::size_t read = 0;
    std::vector<ClientProbe> unread;
    std::vector<XWindow> order;  // the windows read, in the search's order

    void visit(XWindow w, int depth) {
        if (found) return;
        const auto it = r.probed.find(w);
        if (it == r.probed.end()) {
            // An unread window is noted and not entered, as its children are unknown. At the depth
            // limit they are not asked for either.
            unread.push_back(ClientProbe{w, depth < kClientDepth});
            return;
        }
        ++read;
        order.push_back(w);
        if (it->second.hasState) {
            found = w;
            return;
        }
        if (depth < kClientDepth)
            for (XWindow k : it->second.children) visit(k, depth + 1);
    }
};

ClientStep done(XWindow client) {
    ClientStep s;
    s.done = true;
    s.client = client;
    return s;
}

}  // namespace

ClientStep NextClientStep(const FrameReading& reading) {
    const auto top = reading.probed.find(reading.top);
    if (top == reading.probed.end()) {
        ClientStep s;
        s.probe.push_back(ClientProbe{reading.top, true});
        return s;
    }
    if (top->second.hasState) return done(reading.top);
    Search search(reading);
    for (XWindow k : top->second.children) search.visit(k, 1);
    if (search.found) return done(search.found);
    if (!search.unread.empty()) {
        ClientStep s;
        // The budget equals the number of windows already read below the child, and at least one:
        // with enough unread windows the steps probe 1, 1, 2, 4, 8.
        const std::size_t budget = std::max<std::size_t>(1, search.read);
        s.probe.assign(search.unread.begin(),
                       search.unread.begin() +
                           static_cast<std::ptrdiff_t>(std::min(budget, search.unread.size())));
        return s;
    }
    ClientStep s;
    for (XWindow w : search.order)
        if (!reading.hasClass.count(w)) s.askClass.push_back(w);
    if (!s.askClass.empty()) return s;
    // The return above guarantees an entry for each window here, so at() cannot throw.
    for (XWindow w : search.order)
        if (reading.hasClass.at(w)) return done(w);
    return done(reading.overrideRedirect ? 0 : reading.top);
}

// The sizes come from readings_, not from the moved-from parameter; this relies on readings_ being
// declared first.
ClientSearch::ClientSearch(std::vector<FrameReading> readings)
    : readings_(std::move(readings)),
      clients_(readings_.size(), 0),
      done_(readings_.size(), false) {}

// A search that is not done has something to ask, so an empty round means that all are done. A
// read left unanswered is asked for again while its search goes on.
SearchRound ClientSearch::next() {
    SearchRound round;
    for (std::size_t i = 0; i < readings_.size(); ++i) {
        if (done_[i]) continue;
        const ClientStep s = NextClientStep(readings_[i]);
        if (s.done) {
            done_[i] = true;
            clients_[i] = s.client;
            continue;
        }
        for (const ClientProbe& p : s.probe) round.probes.push_back({i, p});
        for (XWindow k : s.askClass) round.classes.push_back({i, k});
    }
    return round;
}

// The index is not checked, so pass back an ask taken from a round. A window that has vanished
// needs an answer too; default facts will do.
void ClientSearch::answer(const ProbeAsk& ask, WindowFacts facts) {
    readings_[ask.reading].probed[ask.probe.window] = std::move(facts);
}

void ClientSearch::answer(const ClassAsk& ask, bool hasClass) {
    readings_[ask.reading].hasClass[ask.window] = hasClass;
}

}  // namespace zuna::qt
