// The layer record's texts: held in a table's blocks or in blocks of their
// own, they read as the texts they were made from through copies, moves,
// assignments and the end of the table that made them.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>

#include "Lib_CADLayers.h"
#include "PoisonCheck.h"

using namespace Lib_CADLayers;

namespace {

std::string randomText(std::mt19937& rng) {
    // Mostly short texts, some longer than a block holds together.
    const size_t lengths[] = {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 40, 200, 5000};
    std::string t(lengths[rng() % std::size(lengths)], '\0');
    for (char& c : t) c = char('a' + rng() % 26);
    return t;
}

void expectReads(const LayerText& t, const std::string& model) {
    ASSERT_EQ(t.size(), model.size());
    EXPECT_EQ(t.view(), model);
    EXPECT_EQ(t.c_str()[model.size()], '\0');
    EXPECT_EQ(std::string(t), model);
}

}  // namespace

TEST(LayerText, ReadsAsTheTextsItWasMadeFromThroughCopiesMovesAndTheirTablesEnd) {
    // Random steps on a set of texts, each beside the std::string it should
    // read as: made by arenas (singly, several together, shared when
    // repeated), from strings, copied, moved, assigned (from itself and from
    // a part of itself), swapped between arenas that are moved and dropped.
    std::mt19937 rng(11);
    std::vector<LayerText> texts(40);
    std::vector<std::string> model(40);
    std::vector<std::unique_ptr<LayerTextArena>> arenas(3);
    for (auto& a : arenas) a = std::make_unique<LayerTextArena>();
    for (int step = 0; step < 20000; ++step) {
        const size_t i = rng() % texts.size(), j = rng() % texts.size();
        LayerTextArena& arena = *arenas[rng() % arenas.size()];
        switch (rng() % 10) {
        case 0: {
            const std::string s = randomText(rng);
            texts[i] = arena.make(s), model[i] = s;
            break;
        }
        case 1: {
            const std::string a = randomText(rng), b = randomText(rng), c = randomText(rng);
            const std::string_view parts[3] = {a, b, c};
            LayerText made[3];
            arena.makeAll(parts, made);
            texts[i] = std::move(made[0]), model[i] = a;
            texts[j] = std::move(made[1]), model[j] = b;
            texts[(j + 1) % texts.size()] = std::move(made[2]), model[(j + 1) % texts.size()] = c;
            break;
        }
        case 2: {
            const std::string s = rng() % 2 ? "CONTINUOUS" : randomText(rng);
            texts[i] = arena.makeRepeated(s), model[i] = s;
            break;
        }
        case 3: texts[i] = model[i] = randomText(rng); break;
        case 4: texts[i] = texts[j], model[i] = model[j]; break;
        case 5:
            if (i != j) texts[i] = std::move(texts[j]), model[i] = model[j], model[j].clear();
            break;
        case 6: {
            LayerText copy(texts[j]);
            LayerText moved(std::move(copy));
            expectReads(copy, "");
            texts[i] = std::move(moved), model[i] = model[j];
            break;
        }
        case 7: {
            const size_t from = model[i].size() / 3;
            texts[i] = texts[i].view().substr(from), model[i] = model[i].substr(from);
            break;
        }
        case 8: {
            LayerText& self = texts[i];
            self = self;
            break;
        }
        case 9: {
            // An arena dropped (or moved away and dropped) while its texts live on.
            auto& a = arenas[rng() % arenas.size()];
            if (rng() % 2) {
                LayerTextArena away(std::move(*a));
            }
            a = std::make_unique<LayerTextArena>();
            // Memory freed by now is used again, so a text still reading it would change.
            std::vector<std::string> filler(8, std::string(4096, '#'));
            break;
        }
        }
        if (step % 500 == 0)
            for (size_t k = 0; k < texts.size(); ++k) expectReads(texts[k], model[k]);
    }
    for (size_t k = 0; k < texts.size(); ++k) expectReads(texts[k], model[k]);
}

TEST(LayerText, ARecordMovedOutOfItsTableKeepsItsTextsAndACopyHasItsOwn) {
    KVR_Layers moved, copied;
    {
        std::optional<LayerTable> table;
        std::vector<std::string> names{""};
        LayerNameIndex index;
        int32_t maxLayer = 0;
        ASSERT_TRUE(Add_Layer_From_Presentation_Line(
            table, "LAYER=Kerb 2,DASHED,255,True,False,True,0.35,Kerb lines of the new estate", names, index, maxLayer));
        ASSERT_TRUE(Add_Layer_From_Presentation_Line(table, "LAYER=Trees,DASHED,1,True,True,True,0.5,Trees", names,
                                                     index, maxLayer));
        copied = *table->find("TREES");
        moved = std::move(*table->find("KERB2"));
        EXPECT_EQ(table->items()[0].first, "KERB2");
        LayerTable copy = *table;
        EXPECT_EQ(copy, *table);
    }
    std::vector<std::string> filler(64, std::string(4096, '#'));
    EXPECT_EQ(moved, (KVR_Layers{"Kerb 2", "DASHED", 255, true, false, true, 0.35, "Kerb lines of the new estate", 1}));
    EXPECT_EQ(copied, (KVR_Layers{"Trees", "DASHED", 1, true, true, true, 0.5, "Trees", 2}));
}

#if KVR_POISONED_ROOM
// Under the address sanitizer the room of a table's blocks that no text holds
// is poisoned: the byte past the last text made (its NUL is the text's own),
// singly, several together or shared, and the unused end of a block the
// table has moved on from.
TEST(LayerTextDeathTest, RoomNoTextHoldsIsPoisoned) {
    struct Case {
        const char* what;
        // Makes texts in the arena; the text whose next byte past its NUL must be poisoned.
        LayerText (*made)(LayerTextArena& arena);
    };
    const Case cases[] = {
        {"past a text made alone", [](LayerTextArena& a) { return a.make("Ker"); }},
        {"past a longer text made alone", [](LayerTextArena& a) { return a.make("Kerb 12"); }},
        {"past the last of texts made together",
         [](LayerTextArena& a) {
             const std::string_view in[3] = {"K", "Kerb lines", "DASHED"};
             LayerText out[3];
             a.makeAll(in, out);
             return std::move(out[2]);  // a copy would be a text of its own
         }},
        {"past a text shared when repeated",
         [](LayerTextArena& a) {
             a.makeRepeated("DASHED");
             return a.makeRepeated("DASHED");
         }},
        {"past the last text of a block the table moved on from",
         [](LayerTextArena& a) {
             LayerText t = a.make("Trees");
             a.make(std::string(4090, 'x'));  // more than the first block has left
             return t;
         }},
    };
    for (const Case& c : cases) {
        LayerTextArena arena;
        const LayerText t = c.made(arena);
        ASSERT_EQ(t.c_str()[t.size()], '\0') << c.what;
        kvr::test::expectPoisoned(t.c_str() + t.size() + 1, c.what);
    }
}
#endif

TEST(LayerKey, TheHashOfTwoWordsIsTheHashOfTheirText) {
    // A text of up to 16 bytes given as two little-endian words, zeros past
    // its end, hashes as the text itself.
    std::mt19937_64 rng(5);
    const ShortTextHash hash;
    for (size_t n = 0; n <= 16; ++n)
        for (int round = 0; round < 200; ++round) {
            unsigned char bytes[16] = {};
            for (size_t k = 0; k < n; ++k) bytes[k] = static_cast<unsigned char>(rng());
            uint64_t w0, w1;
            std::memcpy(&w0, bytes, 8);
            std::memcpy(&w1, bytes + 8, 8);
            EXPECT_EQ(ShortTextHash::ofWords(w0, w1, n), hash(std::string_view(reinterpret_cast<char*>(bytes), n)))
                << n;
        }
}
