// The frame-to-client choice of the window walk, fed from window trees recorded under real
// window managers (tests/host/qt/trees/*.tree, made by record_tree.py there) and from small
// trees written for one case.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/qt/frame_client.h"

namespace zuna::qt {
namespace {

struct Node {
    bool state = false, cls = false, overrideRedirect = false;
    std::string caption;
    std::vector<XWindow> children;  // top first, as recorded
};

struct Tree {
    XWindow root = 0;
    std::map<XWindow, Node> nodes;
};

// One window a line, two blanks of indentation a level: "0xID [or] [unmapped] [state] [class]
// ["caption"]"; "#" lines are comments.
Tree ParseTree(const std::string& text) {
    Tree t;
    std::vector<XWindow> parents;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] == '#') continue;
        const std::size_t depth = indent / 2;
        std::istringstream words(line.substr(indent));
        std::string id;
        words >> id;
        const XWindow w = static_cast<XWindow>(std::stoul(id, nullptr, 16));
        Node n;
        std::string word;
        while (words >> word) {
            if (word == "or") n.overrideRedirect = true;
            if (word == "state") n.state = true;
            if (word == "class") n.cls = true;
            if (word[0] == '"') {
                std::string rest;
                std::getline(words, rest);
                n.caption = (word + rest).substr(1);
                n.caption.pop_back();
            }
        }
        parents.resize(depth);
        if (depth == 0)
            t.root = w;
        else
            t.nodes[parents.back()].children.push_back(w);
        t.nodes[w] = n;
        parents.push_back(w);
    }
    return t;
}

Tree ReadTree(const std::string& name) {
    std::ifstream f(std::string(ZUNA_TREES_DIR) + "/" + name + ".tree");
    std::stringstream s;
    s << f.rdbuf();
    return ParseTree(s.str());
}

struct Listing {
    std::vector<std::string> captions;  // of the windows listed, top first
    int searchRequests = 0;             // requests below the root's children
    int rounds = 0;                     // round trips of the search below them
    std::size_t topWindows = 0;
};

// The walk over a recorded tree: the root's children with their WM_STATE and children first,
// then the search's rounds, each read answered from the tree, one round trip a round; listed
// are the clients with WM_CLASS.
Listing Walk(const Tree& t) {
    Listing out;
    const std::vector<XWindow>& top = t.nodes.at(t.root).children;
    out.topWindows = top.size();
    std::vector<FrameReading> readings;
    for (XWindow w : top) {
        FrameReading r;
        r.top = w;
        r.overrideRedirect = t.nodes.at(w).overrideRedirect;
        r.probed[w] = WindowFacts{t.nodes.at(w).state, t.nodes.at(w).children};
        readings.push_back(r);
    }
    ClientSearch search(std::move(readings));
    for (SearchRound round = search.next(); !round.empty(); round = search.next()) {
        for (const ProbeAsk& p : round.probes) {
            const Node& n = t.nodes.at(p.probe.window);
            search.answer(
                p, WindowFacts{n.state, p.probe.children ? n.children : std::vector<XWindow>()});
            out.searchRequests += p.probe.children ? 2 : 1;
        }
        for (const ClassAsk& k : round.classes) {
            search.answer(k, t.nodes.at(k.window).cls);
            ++out.searchRequests;
        }
        ++out.rounds;
    }
    for (std::size_t i = 0; i < search.size(); ++i) {
        EXPECT_TRUE(search.done(i)) << "a step that asks nothing";
        const XWindow c = search.client(i);
        if (c && t.nodes.at(c).cls) out.captions.push_back(t.nodes.at(c).caption);
    }
    return out;
}

struct Recorded {
    const char* name;
    std::vector<std::string> listed;  // top first
};

class RecordedTrees : public ::testing::TestWithParam<Recorded> {};

// Each recorded session has the same windows: xmessage -title ズナ1 (a framed Xt client whose
// title is COMPOUND_TEXT), a mapped stand-in, ズナ3 withdrawn (as a hidden mascot's window: no
// frame, no WM_STATE), an iconic stand-in, and a mascot started from the command line ("ズナ");
// besides them the window managers' own windows.
TEST_P(RecordedTrees, ListsEveryClientOnceAndReadsFewWindowsOfEachFrame) {
    const Recorded& c = GetParam();
    const Listing l = Walk(ReadTree(c.name));
    EXPECT_EQ(l.captions, c.listed) << c.name;
    // The frames' decorations are not read: a few requests a child of the root, however many
    // windows a frame holds (openbox's hold 56, fluxbox's nest them three deep), and a few
    // round trips in all.
    EXPECT_LE(l.searchRequests, static_cast<int>(8 * l.topWindows)) << c.name;
    EXPECT_LE(l.rounds, 8) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Managers, RecordedTrees,
    ::testing::Values(
        Recorded{"openbox", {"ズナ3", "ズナ", "Iconic", "Stand-in", "ズナ1"}},
        Recorded{"xfwm4", {"ズナ3", "xfwm4", "ズナ", "Iconic", "Stand-in", "ズナ1"}},
        // icewm frames its clients in override-redirect windows, an iconic one unmapped.
        Recorded{"icewm", {"ズナ3", "TaskBar", "ズナ", "Iconic", "Stand-in", "ズナ1"}},
        // Here xmessage's title had not been set when the tree was recorded.
        Recorded{"fluxbox", {"ズナ3", "ズナ", "xmessage", "Iconic", "Stand-in", "ズナ1"}},
        Recorded{"kwin_x11", {"ズナ3", "ズナ", "Iconic", "Stand-in", "ズナ1"}},
        // metacity and mutter leave an undecorated window unframed.
        Recorded{"metacity", {"ズナ", "Iconic", "Stand-in", "ズナ1", "ズナ3", "metacity"}},
        Recorded{"mutter", {"ズナ", "Iconic", "ズナ3", "Stand-in", "ズナ1", "mutter"}}),
    [](const ::testing::TestParamInfo<Recorded>& i) { return std::string(i.param.name); });

TEST(FrameClient, TreesOfOneCase) {
    struct Case {
        const char* what;
        const char* tree;
        std::vector<std::string> listed;
    } cases[] = {
        {"a client the window manager is taking into its frame, WM_STATE not yet set",
         R"(
0x1 root
  0x10
    0x11
      0x12
    0x13 class "ズナ1"
)",
         {"ズナ1"}},
        {"the same inside a wrapper (kwin's frame, wrapper, client)",
         R"(
0x1 root
  0x10
    0x11
      0x12 class "ズナ2"
)",
         {"ズナ2"}},
        {"no window manager: the root's children are the clients, their own children not",
         R"(
0x1 root
  0x10 state class "ズナ1"
    0x11 state class "inner"
  0x20 class "ズナ2"
)",
         {"ズナ1", "ズナ2"}},
        {"a menu (override-redirect, no client inside) is left out, a withdrawn window is not",
         R"(
0x1 root
  0x10 or class "menu"
    0x11
  0x20 class "ズナ4"
)",
         {"ズナ4"}},
        {"the client below a wrapper below decorations",
         R"(
0x1 root
  0x10
    0x11
      0x12
      0x13
    0x14
      0x15 state class "ズナ1"
)",
         {"ズナ1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Walk(ParseTree(c.tree)).captions, c.listed) << c.what;
}

}  // namespace
}  // namespace zuna::qt
