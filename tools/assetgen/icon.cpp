// The desktop icon of the installed game: a ball beside a flag on a rounded
// square of fairway, drawn at every size the icon theme asks for (the shapes
// scale, so small sizes stay sharp instead of being shrunk from a big one).
#include <cstdio>

#include "gen.h"

namespace ag {

namespace {

Canvas AppIcon(int size) {
    const float k = size / 64.0f;  // designed on a 64-unit square
    auto S = [k](float v) { return v * k; };
    Canvas cv(size, size);
    float ink = k < 1 ? 1.0f : 1.5f * k;
    Style turf = Fill(Rgb(112, 204, 74), ink, S(3));
    turf.fillFn = [k](float x, float y) {
        // Mown stripes running across the square.
        return ((int)((x + y) / (8 * k)) % 2) ? Rgb(128, 218, 86) : Rgb(112, 204, 74);
    };
    Draw(cv, RoundRect(S(32), S(32), S(29), S(29), S(10)), turf);
    Draw(cv, Ellipse(S(40), S(47), S(13), S(6)), Fill(Rgb(140, 226, 100), k < 1 ? 0.8f : k));
    Draw(cv, Ellipse(S(40), S(47), S(4.5f), S(2.4f)), Fill(Rgb(20, 16, 24), 0));
    Draw(cv, Capsule(S(40), S(12), S(40), S(47), S(1.3f)), Fill(Rgb(245, 245, 250), k < 1 ? 0.8f : 0.8f * k));
    Draw(cv, Poly({S(41), S(11), S(54), S(15), S(41), S(21)}), Fill(Rgb(235, 50, 50), ink, S(2)));
    Draw(cv, Circle(S(20), S(42), S(8)), Fill(Rgb(250, 250, 255), ink, S(3)));
    for (float d : {-3.0f, 3.0f}) Draw(cv, Circle(S(20 + d), S(41 + d * 0.3f), S(1.1f)), Fill(Rgb(200, 205, 220), 0));
    return cv;
}

}  // namespace

void MakeAppIcons(const std::string& folder) {
    for (int size : {32, 48, 64, 128, 256}) {
        std::string rel = "hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/bramblewick-run.png";
        if (!WritePng(folder + "/" + rel, AppIcon(size))) {
            std::fprintf(stderr, "cannot write %s\n", rel.c_str());
            std::exit(1);
        }
        std::printf("  icons/%s\n", rel.c_str());
    }
}

}  // namespace ag
