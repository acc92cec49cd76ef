#pragma once
// A recording display for the drive-through tests, with a straight and a
// curved string at survey-size coordinates and a sloping ground that ends.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DisplayDesignString.h"
#include "RunTarget.h"
#include "StringTable.h"

namespace drive_test {

inline constexpr double E0 = 500000, N0 = 6000000;

// A string of one element from chainage 0 to 100 starting at (E0, N0) heading
// north: straight, or an arc of the radius (positive turns clockwise).
inline DisplayDesignString makeString(double radius, const std::string& name = "STREET") {
    DesignStrings::HorizontalGroup g;
    auto set = [&](int row, double ch, double e, double n, double b, double r) {
        g.chainStart(0, row) = ch;
        g.chainOrigin(0, row) = ch;
        g.eOrigin(0, row) = e;
        g.nOrigin(0, row) = n;
        g.Borigin(0, row) = b;
        g.sRad(0, row) = r;
        g.sRL(0, row) = 0;
    };
    set(1, 0, E0, N0, 0, radius);
    set(2, 100, E0, N0 + 100, 0, 0);
    DisplayDesignString s;
    s.setupString(g, name, 2, 0);
    return s;
}

struct Move {
    DriveThrough::Point3 camera, look;
    bool bomb = false;
};

class FakeTarget : public DriveThrough::RunTarget {
public:
    DisplayDesignString string = makeString(0);
    // Ground 50 m plus 1 m per 100 m east, inside N0 - 50 .. N0 + 60.
    std::function<double(double, double)> ground = [](double e, double n) {
        return (n < N0 - 50 || n > N0 + 60) ? DriveThrough::NoLevel : 50 + (e - E0) / 100;
    };
    std::vector<Move> moves;
    std::vector<std::string> texts;
    bool ended = false;
    std::string modelFile;

    bool exists() override { return true; }
    DisplayDesignString* designString() override { return &string; }
    double groundLevel(double e, double n) override { return ground(e, n); }
    void showText(const std::string& text) override { texts.push_back(text); }
    void moveCamera(const DriveThrough::Point3& c, const DriveThrough::Point3& l, bool bomb) override {
        moves.push_back({c, l, bomb});
    }
    void endDriving() override { ended = true; }
    std::string firstModelFile() override { return modelFile; }
};

}  // namespace drive_test
