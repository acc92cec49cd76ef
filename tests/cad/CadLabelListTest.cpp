// The label list of converted CAD points: the same labels as a plain list of
// strings under every mix of writes (labels written once and taken by
// several slots among them), growth, refills and hand-overs to code that
// takes the plain list.
#include <gtest/gtest.h>

#include <random>

#include "CadLabelList.h"

using Lib_DWGImport::CadLabelList;

namespace {

void expectSame(const CadLabelList& list, const std::vector<std::string>& model, int step) {
    ASSERT_EQ(list.size(), model.size()) << "step " << step;
    for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list[i], model[i]) << "step " << step << ", slot " << i;
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), model) << "step " << step;
}

}  // namespace

TEST(CadLabelList, AgreesWithAPlainListUnderRandomWrites) {
    // Texts that repeat (a line's points), texts alike at both ends and the
    // empty text.
    const std::vector<std::string> texts{"", "CAD_LINE_1A/ST", "CAD_LINE_1A", "CAD_POLYLINE_2F3C/ST", "CAD_POLYLINE_2F3C",
                                         "x", "CAD_LINE_1B/ST", "CAD_LINE_1B"};
    std::mt19937 rng(93);
    for (int run = 0; run < 4; ++run) {
        CadLabelList list{std::string()};
        std::vector<std::string> model{std::string()};
        for (int step = 0; step < 400; ++step) {
            const std::string& t = texts[rng() % texts.size()];
            const size_t i = model.empty() ? 0 : rng() % model.size();
            switch (rng() % 9) {
            case 0:
            case 1:
                if (!model.empty()) list[i] = t, model[i] = t;
                break;
            case 2:
                if (!model.empty()) {
                    // One slot copied into another: the text read comes from the
                    // block the write may grow.
                    const size_t j = rng() % model.size();
                    if (rng() % 2) list[j] = list[i];
                    else list.copySlot(j, i);
                    model[j] = model[i];
                }
                break;
            case 3: {
                const size_t n = rng() % 40;
                list.resize(n), model.resize(n);
                break;
            }
            case 4: {
                const size_t n = rng() % 8;
                list.assign(n, t), model.assign(n, t);
                break;
            }
            case 5:
                if (model.size() > 2) {
                    const size_t count = rng() % (model.size() - i);
                    list.fill(i, count, t);
                    for (size_t k = 0; k < count; ++k) model[i + k] = t;
                }
                break;
            case 6:
                if (rng() % 3 == 2 && !model.empty()) {
                    // A label written once, taken whole by one slot and as its
                    // stem by others, or as a run.
                    const size_t stem = rng() % (t.size() + 1);
                    const CadLabelList::Written w = list.write(t, stem);
                    const size_t count = rng() % (model.size() - i + 1);
                    if (rng() % 2) {
                        list.putRun(i, count, w);
                        for (size_t k = 0; k < count; ++k) model[i + k] = k ? t.substr(0, stem) : t;
                    } else {
                        const size_t j = rng() % model.size();
                        list.put(i, w, false), model[i] = t.substr(0, stem);
                        list.put(j, w, true), model[j] = t;
                    }
                } else if (rng() % 2 && !model.empty()) {
                    // A run: the text, then its start on the slots after it.
                    const size_t count = rng() % (model.size() - i + 1), plain = rng() % (t.size() + 1);
                    list.setRun(i, count, t, plain);
                    for (size_t k = 0; k < count; ++k) model[i + k] = k ? t.substr(0, plain) : t;
                } else {
                    list.push_back(t), model.push_back(t);
                }
                break;
            case 7:
                if (run % 2) {
                    // Handed over as plain strings: written there, read back here.
                    std::vector<std::string>& plain = list;
                    EXPECT_EQ(plain, model);
                    plain.push_back("from the plain list");
                    model.push_back("from the plain list");
                }
                break;
            default:
                if (!model.empty()) list[i] = std::string(list[i]) + "/ST", model[i] += "/ST";
                break;
            }
            expectSame(list, model, step);
        }
    }
}

TEST(CadLabelList, ALabelWrittenAfterOneAlikeButForOneCharacterKeepsItsOwnText) {
    // Every length up to 40 and every place of the one character that
    // differs: the second label must not be read from the first.
    for (size_t n = 1; n <= 40; ++n)
        for (size_t at = 0; at < n; ++at) {
            std::string a(n, 'a');
            for (size_t k = 0; k < n; ++k) a[k] = char('A' + k % 26);
            std::string b = a;
            b[at] = '#';
            CadLabelList list;
            list.resize(3);
            list.put(1, list.write(a, n), true);
            list.put(2, list.write(b, n), true);
            ASSERT_EQ(list[1], a) << n << " " << at;
            ASSERT_EQ(list[2], b) << n << " " << at;
        }
}

TEST(CadLabelList, ReadsAsStrings) {
    CadLabelList list;
    list.assign(3, "old");
    list[1] = "CAD_ARC_7/ST";
    const std::string& held = list[1];
    EXPECT_EQ(held, "CAD_ARC_7/ST");
    EXPECT_EQ(list[1].find("/ST"), 9u);
    EXPECT_EQ(list[2].find("/ST"), std::string::npos);
    EXPECT_TRUE(list[0] == list[2]);
    EXPECT_FALSE(list[0] == list[1]);
    EXPECT_EQ(list[0].size(), 3u);
    list.resize(5);
    EXPECT_TRUE(list[4].empty());
    EXPECT_THROW(list.at(5), std::out_of_range);
    // A label longer than a span holds is kept whole, beside the others.
    const std::string longest(size_t(1) << 24, 'L');
    list[2] = longest;
    list[3] = "after";
    EXPECT_TRUE(list[2] == longest);
    EXPECT_EQ(list[3], "after");
    EXPECT_EQ(list[1], "CAD_ARC_7/ST");
    // So is a long label written once: whole, and as its stem.
    const CadLabelList::Written w = list.write(longest + "/ST", longest.size());
    list.put(4, w, true);
    list.put(0, w, false);
    EXPECT_TRUE(list[4] == longest + "/ST");
    EXPECT_TRUE(list[0] == longest);
    EXPECT_EQ(list[3], "after");
}
