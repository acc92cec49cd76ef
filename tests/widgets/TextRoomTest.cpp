// Dialogs laid out in twips leave room for their texts in the fonts the
// program ships with (DejaVu): the layout checker, and the windows it checks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "InfoDlg.h"
#include "LayoutCheck.h"

using kvr::test::layoutFaults;

namespace {

// Joins the faults one per line for the failure message, so a failing check prints every fault
// found.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST(LayoutCheck, FindsTextsWithoutRoomOverlapsAndControlsOutsideTheirFrame) {
    QWidget form;
    form.resize(300, 200);
    // A box 40 by 20 pixels is far narrower than this text, so the checker should report how much
    // room it needs.
    auto* narrow = new QLabel("A caption much wider than its label", &form);
    narrow->setGeometry(10, 10, 40, 20);
    auto* caption = new QLabel("Slope Distance:", &form);
    caption->move(10, 50);
    caption->adjustSize();
    auto* value = new QLabel("123.456", &form);
    // Starting at half the caption's width, the value covers the caption's second half.
    value->move(10 + caption->width() / 2, 50);
    value->adjustSize();
    auto* frame = new QGroupBox("Frame", &form);
    frame->setGeometry(10, 100, 100, 60);
    auto* outside = new QLabel("Runs out", frame);
    // At x 80 and 60 wide, the label reaches x 140 inside a frame only 100 wide.
    outside->setGeometry(80, 30, 60, 20);
    auto* button = new QPushButton("OK", &form);
    button->setGeometry(200, 150, 80, 30);
    auto* under = new QLabel("Hidden", &form);
    // The label at (210, 155) lies inside the button's rectangle from (200, 150) to (280, 180).
    under->move(210, 155);
    under->adjustSize();
    form.show();

    const auto faults = layoutFaults(&form);
    // True only when a single fault line names both the control's text and the kind of fault, so a
    // fault reported against the wrong control does not count.
    const auto has = [&](const std::string& a, const std::string& b) {
        for (const auto& f : faults)
            if (f.find(a) != std::string::npos && f.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("A caption much wider", "needs")) << joined(faults);
    EXPECT_TRUE(has("Slope Distance:", "overlaps")) << joined(faults);
    EXPECT_TRUE(has("Runs out", "runs out of QGroupBox")) << joined(faults);
    EXPECT_TRUE(has("Hidden", "lies under")) << joined(faults);

    // Moved apart and given room, nothing is found.
    narrow->adjustSize();
    // Four pixels past the caption's right edge the value no longer overlaps it; the frame label
    // then ends at x 65, and the last label moves clear of the button.
    value->move(caption->x() + caption->width() + 4, 50);
    outside->move(5, 30);
    under->move(200, 60);
    EXPECT_TRUE(layoutFaults(&form).empty()) << joined(layoutFaults(&form));
}

TEST(InformationLayout, EveryCaptionAndValueHasRoomInTheShippedFont) {
    struct Values {
        const char* label;
        const char* east;
        const char* north;
        const char* level;
        const char* hz;
        const char* slope;
        const char* bearing;
    };
    // Three sets of values: the placeholder dots, a typical point, and long names, wide
    // coordinates, negative levels and the largest bearing.
    const Values cases[] = {
        {"....", "....", "....", "....", ".....", ".....", "....."},  // as designed
        {"P12", "500123.456", "6000123.456", "51.234", "14.142", "14.177", "45°00'00.0\""},
        {"MH-COVER-123456", "1234567.890", "16000000.000", "-1234.567", "123456.789", "123456.790",
         "359°59'59.9\""},
    };
    for (const Values& v : cases) {
        InfoDlg form;
        // The check only means something if the labels really use a DejaVu face; QFontInfo reports
        // the font actually resolved, not the one asked for.
        EXPECT_NE(QFontInfo(form.East[0]->font()).family().indexOf("DejaVu"), -1);
        for (int i = 0; i < 2; ++i) {
            form.Label2[size_t(i)]->setText(v.label);
            form.East[size_t(i)]->setText(v.east);
            form.North[size_t(i)]->setText(v.north);
            form.Level[size_t(i)]->setText(v.level);
        }
        form.HzDist->setText(v.hz);
        form.SlopeDist->setText(QString::fromUtf8(v.slope));
        form.Bearing->setText(QString::fromUtf8(v.bearing));
        form.show();
        // Processing events lets pending layout and size updates take effect before any geometry
        // is read.
        QApplication::processEvents();
        EXPECT_TRUE(layoutFaults(&form).empty()) << v.east << "\n" << joined(layoutFaults(&form));
        // Each value stays on its caption's line, after the caption's text.
        const std::pair<QLabel*, QLabel*> lines[] = {
            {form.Label1[0], form.Label2[0]}, {form.Label3[0], form.East[0]}, {form.Label4[0], form.North[0]},
            {form.Label5[0], form.Level[0]},  {form.Label1[1], form.Label2[1]}, {form.Label3[1], form.East[1]},
            {form.Label4[1], form.North[1]},  {form.Label5[1], form.Level[1]}, {form.Label6, form.HzDist},
            {form.Label7, form.SlopeDist},    {form.Label8, form.Bearing}};
        // Same parent and same y keep each pair on one line; an x beyond the caption's right edge
        // keeps the value from starting inside the caption's text.
        for (const auto& [caption, value] : lines) {
            EXPECT_EQ(caption->parentWidget(), value->parentWidget());
            EXPECT_EQ(caption->y(), value->y()) << caption->text().toStdString();
            EXPECT_GT(value->x(), caption->geometry().right()) << caption->text().toStdString();
        }
        form.hide();
    }
}
