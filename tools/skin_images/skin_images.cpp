// Draws the skin's icons and pictures (device icons, battery states, window buttons, game-mode
// tile parts, the Rozur Eviz tile, check marks, backgrounds) in the dark theme's colours and
// writes them as PNGs.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace skin_images {
namespace {

// Paints a fixed set of skin pictures with cairo and saves them as PNG files below the folder
// given on the command line. Each group function hands Write a relative name, a pixel size and a
// painter; Write creates the surface and context, runs the painter at once, saves the result and
// counts it. The painters share one palette and a few path helpers, and mostly use positions fixed
// for their picture's size. The root folder must be set before the first group runs, because Write
// builds its paths from it.
struct Rgba {
    double r, g, b, a;
};

// Cairo takes channels from 0 to 1, so the 8-bit values are divided by 255.0: 0x1B is 27, which
// gives about 0.106. The divisor must stay a floating-point number, as integer division would turn
// nearly every channel into 0. Ground, panel, raised and line grow lighter in that order.
constexpr Rgba kGround{0x1B / 255.0, 0x1E / 255.0, 0x24 / 255.0, 1};
constexpr Rgba kPanel{0x25 / 255.0, 0x29 / 255.0, 0x32 / 255.0, 1};
constexpr Rgba kRaised{0x2F / 255.0, 0x34 / 255.0, 0x40 / 255.0, 1};
constexpr Rgba kLine{0x3A / 255.0, 0x40 / 255.0, 0x4D / 255.0, 1};
constexpr Rgba kMuted{0x9A / 255.0, 0xA3 / 255.0, 0xAE / 255.0, 1};
constexpr Rgba kText{0xE6 / 255.0, 0xE8 / 255.0, 0xEB / 255.0, 1};
constexpr Rgba kAccent{0x00 / 255.0, 0xAE / 255.0, 0xC7 / 255.0, 1};
constexpr Rgba kWarm{0xFF / 255.0, 0x9F / 255.0, 0x43 / 255.0, 1};
constexpr Rgba kGreen{0x3D / 255.0, 0xD6 / 255.0, 0x8C / 255.0, 1};
constexpr Rgba kRed{0xFF / 255.0, 0x4D / 255.0, 0x4F / 255.0, 1};

using Painter = std::function<void(cairo_t*, int w, int h)>;

// Set once by main; the names given to Write are relative to it.
std::filesystem::path g_root;
// Counts only pictures that were really saved, for the closing message.
int g_written = 0;

// The factor multiplies the colour's own alpha instead of replacing it. The source stays in force
// for later fills and strokes until another one is set, which the painters rely on.
void Set(cairo_t* cr, Rgba c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
}

// Only builds the path; the caller fills or strokes it. Cairo links the end of one arc to the
// start of the next with a straight line, and those links form the sides. The radius may be at
// most half the shorter side: the mouse body, 24 wide with radius 12, is already fully round at
// both ends.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a fresh sub-path, a current point left by earlier drawing would be joined to the
    // first arc by a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A picture that cannot be saved is reported on stderr, not counted, and answered with false. The
// callers go on with the next picture either way.
bool Write(const std::string& name, int w, int h, const Painter& paint) {
    const std::filesystem::path path = g_root / name;
    // Names carry subfolders such as "power/", which cairo does not create itself. Folders that
    // already exist are left as they are.
    std::filesystem::create_directories(path.parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // Round ends and corners are the starting point for each painter, so every open stroke reaches
    // half its line width past its end points.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paint(cr, w, h);
    // The context holds its own reference to the surface, so dropping it here leaves the surface
    // alive for the write below.
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    ++g_written;
    return true;
}

// Device glyphs, drawn in a 72 x 72 box with the current source colour.
void KeyboardGlyph(cairo_t* cr) {
    // The glyph functions set a line width but no colour; DeviceIcons picks the colour before
    // calling them.
    cairo_set_line_width(cr, 3);
    RoundRect(cr, 10, 22, 52, 30, 5);
    cairo_stroke(cr);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Keys step by 8.5, so the fifth starts at 16 + 4 * 8.5 = 50 and ends at 55, inside
            // the case that ends at 62. The second row ends at y 40, above the space bar at 44.
            cairo_rectangle(cr, 16 + col * 8.5, 28 + row * 8, 5, 4);
            cairo_fill(cr);
        }
    }
    cairo_rectangle(cr, 24, 44, 24, 3);
    cairo_fill(cr);
}

void MouseGlyph(cairo_t* cr) {
    cairo_set_line_width(cr, 3);
    RoundRect(cr, 24, 12, 24, 46, 12);
    cairo_stroke(cr);
    // The short upright line parts the two buttons, and the line across at y 30 closes them off
    // from the palm.
    cairo_move_to(cr, 36, 14);
    cairo_line_to(cr, 36, 28);
    cairo_stroke(cr);
    cairo_move_to(cr, 25, 30);
    cairo_line_to(cr, 47, 30);
    cairo_stroke(cr);
}

void PadGlyph(cairo_t* cr, bool hard) {
    cairo_set_line_width(cr, 3);
    // Both pads share one outline size. The hard one gets tight corners and a straight line near
    // its lower edge, the soft one rounder corners and three waves.
    RoundRect(cr, 10, 20, 52, 34, hard ? 3 : 9);
    cairo_stroke(cr);
    if (hard) {
        cairo_move_to(cr, 16, 47);
        cairo_line_to(cr, 56, 47);
        cairo_stroke(cr);
    } else {
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 18, 30 + i * 7);
            // The control points lie 4 above and then 4 below the wave's base line, which bends it
            // up and then down. The base lines are at y 30, 37 and 44.
            cairo_curve_to(cr, 28, 26 + i * 7, 44, 34 + i * 7, 54, 30 + i * 7);
            cairo_stroke(cr);
        }
    }
}

void HeadsetGlyph(cairo_t* cr) {
    cairo_set_line_width(cr, 3);
    // The y axis points down, so angles grow clockwise and pi to 2 pi is the upper half. The band
    // ends at x 16 and 56, where the ear cups cover its ends.
    cairo_arc(cr, 36, 38, 20, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    RoundRect(cr, 12, 36, 10, 18, 4);
    cairo_fill(cr);
    RoundRect(cr, 50, 36, 10, 18, 4);
    cairo_fill(cr);
}

void HubGlyph(cairo_t* cr) {
    cairo_set_line_width(cr, 3);
    RoundRect(cr, 14, 26, 44, 22, 5);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        // Ports start at x 20, 32 and 44 and are 8 wide, so the last ends at 52, inside the case
        // that ends at 58.
        cairo_rectangle(cr, 20 + i * 12, 33, 8, 8);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 36, 26);
    cairo_line_to(cr, 36, 14);
    cairo_stroke(cr);
}

void UnknownGlyph(cairo_t* cr) {
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, 36, 36, 22, 0, 2 * M_PI);
    cairo_stroke(cr);
    // The question mark's hook starts at the left, runs over the top and stops 54 degrees past the
    // right-hand side. The next call adds a straight line from there to the stem's foot at y 40,
    // so nothing may be stroked in between.
    cairo_arc(cr, 36, 29, 7, M_PI, 2.3 * M_PI);
    cairo_line_to(cr, 36, 40);
    cairo_stroke(cr);
    cairo_arc(cr, 36, 47, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
}

void DeviceIcons() {
    struct Device {
        const char* prefix;
        std::function<void(cairo_t*)> glyph;
    };
    // Plain functions and lambdas fit in one table through std::function; the two pad entries only
    // fix the flag that PadGlyph needs.
    const Device devices[] = {{"kb", KeyboardGlyph},
                              {"ms", MouseGlyph},
                              {"hard_mp", [](cairo_t* cr) { PadGlyph(cr, true); }},
                              {"soft_mp", [](cairo_t* cr) { PadGlyph(cr, false); }},
                              {"hd", HeadsetGlyph},
                              {"hub", HubGlyph},
                              {"unknow", UnknownGlyph}};
    for (const Device& d : devices) {
        for (int state = 0; state < 4; ++state) {
            // The four states are two flags in one number: the low bit is selected, the upper one
            // synchro. kSuffix must keep the same order, so state 2 of "kb" becomes
            // kb_device_synchro_normal.png.
            const bool selected = state % 2 == 1;
            const bool synchro = state >= 2;
            static const char* kSuffix[] = {"normal", "selected", "synchro_normal",
                                            "synchro_selected"};
            const std::string name =
                std::string("common/device_ico/") + d.prefix + "_device_" + kSuffix[state] + ".png";
            // Capturing by reference works because Write runs the painter before it returns.
            Write(name, 72, 72, [&](cairo_t* cr, int, int) {
                RoundRect(cr, 2, 2, 68, 68, 14);
                Set(cr, selected ? kRaised : kPanel);
                // Keeps the path after filling so that the border below follows the same outline;
                // a plain fill would clear it.
                cairo_fill_preserve(cr);
                Set(cr, selected ? kAccent : kLine);
                cairo_set_line_width(cr, selected ? 2 : 1);
                cairo_stroke(cr);
                // Has to come after the border, as the glyph is drawn in whatever colour is
                // current.
                Set(cr, selected ? kAccent : kMuted);
                d.glyph(cr);
                if (synchro) {
                    // The synchronised-lighting badge: a small spectrum dot.
                    cairo_pattern_t* p = cairo_pattern_create_linear(54, 6, 66, 18);
                    // The gradient runs across the dot's bounding box: centre 60, 12 with radius 6
                    // gives 54, 6 to 66, 18.
                    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.3, 0.3);
                    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.3, 1.0, 0.5);
                    cairo_pattern_add_color_stop_rgb(p, 1, 0.3, 0.5, 1.0);
                    cairo_set_source(cr, p);
                    cairo_arc(cr, 60, 12, 6, 0, 2 * M_PI);
                    cairo_fill(cr);
                    // The context took its own reference in cairo_set_source, so this gives up
                    // only ours.
                    cairo_pattern_destroy(p);
                }
            });
        }
    }
    for (int on = 0; on < 2; ++on) {
        Write(on ? "common/synchro_on.png" : "common/synchro_off.png", 20, 20,
              [on](cairo_t* cr, int, int) {
                  cairo_arc(cr, 10, 10, 8, 0, 2 * M_PI);
                  Set(cr, on ? kAccent : kRaised);
                  cairo_fill_preserve(cr);
                  Set(cr, on ? kText : kMuted);
                  cairo_set_line_width(cr, 1.5);
                  cairo_stroke(cr);
                  cairo_arc(cr, 10, 10, 3.5, 0, 2 * M_PI);
                  cairo_fill(cr);
              });
    }
}

// The level runs from 0 to 1 and scales a bar of at most 10 px: 0.6 gives 6 px, and 1.0 ends at x
// 14, just short of the case's right side at 16.
void Battery(cairo_t* cr, Rgba colour, double level) {
    Set(cr, kMuted);
    cairo_set_line_width(cr, 1.5);
    RoundRect(cr, 2, 6, 14, 9, 2);
    cairo_stroke(cr);
    cairo_rectangle(cr, 16.5, 8.5, 2, 4);
    cairo_fill(cr);
    Set(cr, colour);
    cairo_rectangle(cr, 4, 8, 10 * level, 5);
    cairo_fill(cr);
}

void PowerIcons() {
    Write("power/powered.png", 20, 20, [](cairo_t* cr, int, int) { Battery(cr, kGreen, 1.0); });
    Write("power/power.png", 20, 20, [](cairo_t* cr, int, int) { Battery(cr, kText, 0.6); });
    Write("power/powering.png", 20, 20, [](cairo_t* cr, int, int) {
        Battery(cr, kAccent, 0.5);
        // The bolt is filled after the battery so that it lies on top of the half-full bar.
        Set(cr, kWarm);
        cairo_move_to(cr, 10, 3);
        cairo_line_to(cr, 6, 11);
        cairo_line_to(cr, 10, 11);
        cairo_line_to(cr, 8, 18);
        cairo_line_to(cr, 13, 9);
        cairo_line_to(cr, 9, 9);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    Write("power/wireless.png", 20, 20, [](cairo_t* cr, int, int) {
        Set(cr, kAccent);
        cairo_set_line_width(cr, 1.8);
        for (int i = 1; i <= 3; ++i) {
            // Three quarter-turn arcs of radius 4, 8 and 12 share the dot's centre and are centred
            // on straight up. The largest peaks at y 16 - 12 = 4, which still fits the picture.
            cairo_arc(cr, 10, 16, 4.0 * i, 1.25 * M_PI, 1.75 * M_PI);
            cairo_stroke(cr);
        }
        cairo_arc(cr, 10, 16, 1.5, 0, 2 * M_PI);
        cairo_fill(cr);
    });
    struct Phone {
        const char* name;
        Rgba colour;
        bool present;
    };
    const Phone phones[] = {{"Phone_type_iphone", kText, true},
                            {"Phone_type_samsung", kAccent, true},
                            {"Phone_type_other", kWarm, true},
                            {"Phone_type_no_device", kMuted, false}};
    for (const Phone& p : phones) {
        Write(std::string("power/") + p.name + ".png", 20, 20, [&p](cairo_t* cr, int, int) {
            Set(cr, p.colour);
            cairo_set_line_width(cr, 1.5);
            RoundRect(cr, 6, 2, 9, 16, 2);
            cairo_stroke(cr);
            // A phone that is present gets a filled screen; the "no device" entry stays hollow and
            // is struck through.
            if (p.present) {
                cairo_rectangle(cr, 8, 4.5, 5, 10);
                cairo_fill(cr);
            } else {
                cairo_move_to(cr, 3, 17);
                cairo_line_to(cr, 18, 3);
                cairo_stroke(cr);
            }
        });
    }
}

// Both bars go into one path and are stroked together in the caller's colour and width. A path
// still pending in the context would be stroked along with them.
void Cross(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - r, cy - r);
    cairo_line_to(cr, cx + r, cy + r);
    cairo_move_to(cr, cx + r, cy - r);
    cairo_line_to(cr, cx - r, cy + r);
    cairo_stroke(cr);
}

void WindowButtons() {
    for (int hot = 0; hot < 2; ++hot) {
        Write(hot ? "sysbtn/close_hot.png" : "sysbtn/close_normal.png", 32, 32,
              [hot](cairo_t* cr, int, int) {
                  // Only the hot picture has a red plate; the normal one keeps a transparent
                  // background behind the cross.
                  if (hot) {
                      RoundRect(cr, 2, 2, 28, 28, 6);
                      Set(cr, kRed);
                      cairo_fill(cr);
                  }
                  Set(cr, hot ? kText : kMuted);
                  cairo_set_line_width(cr, 2);
                  Cross(cr, 16, 16, 5);
              });
    }
    Write("sysbtn/haveNewInfo.png", 10, 10, [](cairo_t* cr, int, int) {
        cairo_arc(cr, 5, 5, 4, 0, 2 * M_PI);
        Set(cr, kRed);
        cairo_fill(cr);
    });
}

// An outline with its tip at the lower left, placed for the 25 px edit picture. Colour and line
// width come from the caller.
void Pencil(cairo_t* cr) {
    cairo_move_to(cr, 7, 18);
    cairo_line_to(cr, 8, 14);
    cairo_line_to(cr, 16, 6);
    cairo_line_to(cr, 19, 9);
    cairo_line_to(cr, 11, 17);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

void GameModeImages() {
    for (int hot = 0; hot < 2; ++hot) {
        const Rgba fg = hot ? kAccent : kMuted;
        Write(hot ? "gamemode/remove_hot.png" : "gamemode/remove_normal.png", 25, 25,
              [fg](cairo_t* cr, int, int) {
                  cairo_arc(cr, 12.5, 12.5, 11, 0, 2 * M_PI);
                  // The disc is slightly see-through, so what lies under the icon still shows
                  // faintly around the sign.
                  Set(cr, kGround, 0.8);
                  cairo_fill(cr);
                  Set(cr, fg);
                  cairo_set_line_width(cr, 2);
                  Cross(cr, 12.5, 12.5, 4.5);
              });
        // The 25 px size equals the tile's edit area in wp_button_test.cpp, which spans 167 to 192
        // by 2 to 27.
        Write(hot ? "gamemode/edit_hot.png" : "gamemode/edit_normal.png", 25, 25,
              [fg](cairo_t* cr, int, int) {
                  cairo_arc(cr, 12.5, 12.5, 11, 0, 2 * M_PI);
                  Set(cr, kGround, 0.8);
                  cairo_fill(cr);
                  Set(cr, fg);
                  cairo_set_line_width(cr, 1.6);
                  Pencil(cr);
              });
        Write(hot ? "gamemode/add_hot.png" : "gamemode/add_normal.png", 182, 142,
              [fg](cairo_t* cr, int w, int h) {
                  // Round caps add 1 px to each end of a 2 px wide dash, so 6 on and 5 off shows
                  // as dashes of about 8 with gaps of about 3.
                  const double dash[] = {6, 5};
                  cairo_set_dash(cr, dash, 2, 0);
                  RoundRect(cr, 2, 2, w - 4, h - 4, 10);
                  Set(cr, fg, 0.8);
                  cairo_set_line_width(cr, 2);
                  cairo_stroke(cr);
                  // The dash pattern stays in the context, so it is switched off here or the plus
                  // would be broken up as well.
                  cairo_set_dash(cr, nullptr, 0, 0);
                  cairo_set_line_width(cr, 4);
                  cairo_move_to(cr, w / 2.0 - 16, h / 2.0);
                  cairo_line_to(cr, w / 2.0 + 16, h / 2.0);
                  cairo_move_to(cr, w / 2.0, h / 2.0 - 16);
                  cairo_line_to(cr, w / 2.0, h / 2.0 + 16);
                  cairo_stroke(cr);
              });
    }
    Write("gamemode/tile_hot.png", 182, 142, [](cairo_t* cr, int w, int h) {
        // A stroke is centred on its path, so a 2 px line set in by 1 covers pixels 0 to 2 and is
        // not cut off at the edge. The inside stays transparent.
        RoundRect(cr, 1, 1, w - 2, h - 2, 10);
        Set(cr, kAccent, 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    // The frame is 20 px larger each way than the 182 x 142 tile pictures, which leaves 10 px on
    // each side when it is centred on one.
    Write("gamemode/tile_selected.png", 202, 162, [](cairo_t* cr, int w, int h) {
        RoundRect(cr, 2, 2, w - 4, h - 4, 12);
        Set(cr, kAccent);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The stroke before this cleared the path but not the colour, so the badge is a separate
        // shape in the same accent. The tick follows in the ground colour to stand out on it.
        cairo_arc(cr, w - 18, 18, 9, 0, 2 * M_PI);
        cairo_fill(cr);
        Set(cr, kGround);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, w - 22, 18);
        cairo_line_to(cr, w - 19, 21);
        cairo_line_to(cr, w - 14, 15);
        cairo_stroke(cr);
    });
    Write("gamemode/no_image.png", 182, 142, [](cairo_t* cr, int w, int h) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgb(p, 0, kRaised.r, kRaised.g, kRaised.b);
        cairo_pattern_add_color_stop_rgb(p, 1, kGround.r, kGround.g, kGround.b);
        RoundRect(cr, 0, 0, w, h, 10);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // A stylised controller.
        Set(cr, kMuted, 0.8);
        cairo_set_line_width(cr, 4);
        RoundRect(cr, w / 2.0 - 40, h / 2.0 - 18, 80, 36, 18);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 3);
        // The two crossing lines are the direction pad, stroked together; the two dots on the
        // right are the buttons.
        cairo_move_to(cr, w / 2.0 - 26, h / 2.0);
        cairo_line_to(cr, w / 2.0 - 14, h / 2.0);
        cairo_move_to(cr, w / 2.0 - 20, h / 2.0 - 6);
        cairo_line_to(cr, w / 2.0 - 20, h / 2.0 + 6);
        cairo_stroke(cr);
        cairo_arc(cr, w / 2.0 + 18, h / 2.0 - 3, 3, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, w / 2.0 + 26, h / 2.0 + 4, 3, 0, 2 * M_PI);
        cairo_fill(cr);
    });
}

// The Rozur Eviz tile: an eye in the accent colour while it runs; muted and struck through while
// it is not started.
void SmartEyeTile(cairo_t* cr, int w, int h, bool on) {
    // The plate is painted first and covers the picture except its rounded corners; each later
    // step lies on top of the one before.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(p, 0, kRaised.r, kRaised.g, kRaised.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kGround.r, kGround.g, kGround.b);
    RoundRect(cr, 0, 0, w, h, 10);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    Set(cr, on ? kAccent : kMuted, on ? 1.0 : 0.7);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, cx - 44, cy);
    // One curve runs over the top to the right corner and the next returns below. The control
    // points are 30 px off the middle line, but such a curve reaches only three quarters of that,
    // 22.5 px, so the iris of radius 12 has room to spare.
    cairo_curve_to(cr, cx - 22, cy - 30, cx + 22, cy - 30, cx + 44, cy);
    cairo_curve_to(cr, cx + 22, cy + 30, cx - 22, cy + 30, cx - 44, cy);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 12, 0, 2 * M_PI);
    cairo_fill(cr);
    // A small spot in the ground colour, up and to the right of the centre, serves as the glint in
    // the filled iris.
    Set(cr, kGround);
    cairo_arc(cr, cx + 4, cy - 4, 4, 0, 2 * M_PI);
    cairo_fill(cr);
    // Drawn last so that the strike crosses both the outline and the iris.
    if (!on) {
        Set(cr, kMuted, 0.9);
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, cx - 34, cy + 30);
        cairo_line_to(cr, cx + 34, cy - 30);
        cairo_stroke(cr);
    }
}

// Both states go through the same painter at the same size, so the pictures can be swapped without
// anything shifting.
void SmartEyeImages() {
    Write("gamemode/smart_eye_hand.png", 182, 142,
          [](cairo_t* cr, int w, int h) { SmartEyeTile(cr, w, h, true); });
    Write("gamemode/smart_eye_off_hand.png", 182, 142,
          [](cairo_t* cr, int w, int h) { SmartEyeTile(cr, w, h, false); });
}

void SmallMarks() {
    for (int on = 0; on < 2; ++on) {
        Write(on ? "common/check_selected.png" : "common/check_normal.png", 16, 16,
              [on](cairo_t* cr, int, int) {
                  RoundRect(cr, 1, 1, 14, 14, 3);
                  Set(cr, on ? kAccent : kRaised);
                  cairo_fill_preserve(cr);
                  Set(cr, on ? kAccent : kLine);
                  cairo_set_line_width(cr, 1);
                  cairo_stroke(cr);
                  // The tick uses the ground colour because the ticked box is filled with the
                  // accent. The unticked box stays empty.
                  if (on) {
                      Set(cr, kGround);
                      cairo_set_line_width(cr, 2);
                      cairo_move_to(cr, 4, 8);
                      cairo_line_to(cr, 7, 11);
                      cairo_line_to(cr, 12, 5);
                      cairo_stroke(cr);
                  }
              });
        Write(on ? "common/star_on.png" : "common/star_off.png", 16, 16,
              [on](cairo_t* cr, int, int) {
                  for (int i = 0; i < 10; ++i) {
                      // Ten corners, 36 degrees apart, alternate between the outer radius 7.5 and
                      // the inner 3.2, starting straight up. Corner 0 lands at 8, 1 and corner 1
                      // at about 9.9, 5.9. The centre sits at y 8.5, as a star reaches further up
                      // than down.
                      const double r = i % 2 == 0 ? 7.5 : 3.2;
                      const double a = -M_PI / 2 + i * M_PI / 5;
                      const double x = 8 + r * std::cos(a);
                      const double y = 8.5 + r * std::sin(a);
                      // The first corner only starts the path; the closing call later adds the
                      // last edge back to it.
                      if (i == 0)
                          cairo_move_to(cr, x, y);
                      else
                          cairo_line_to(cr, x, y);
                  }
                  cairo_close_path(cr);
                  Set(cr, on ? kWarm : kLine);
                  cairo_fill(cr);
              });
    }
    // The slider thumb: a round knob in the text colour ringed with the accent (hot: filled).
    for (int hot = 0; hot < 2; ++hot) {
        Write(hot ? "common/slider_thumb_hot.png" : "common/slider_thumb.png", 16, 16,
              [hot](cairo_t* cr, int, int) {
                  // Radius 6.5 plus half of the 2 px ring makes 7.5, so the knob stays within the
                  // 8 px from centre to edge.
                  cairo_arc(cr, 8, 8, 6.5, 0, 2 * M_PI);
                  Set(cr, hot ? kAccent : kText);
                  cairo_fill_preserve(cr);
                  Set(cr, kAccent);
                  cairo_set_line_width(cr, 2);
                  cairo_stroke(cr);
              });
    }
    // An LED button's light: white, tinted with the LED's colour and level when drawn; the key's
    // own face stays readable under it.
    Write("common/led_light.png", 24, 24, [](cairo_t* cr, int w, int h) {
        RoundRect(cr, 1, 1, w - 2, h - 2, 4);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
        cairo_fill(cr);
    });
    // A changed key's mark: a warm dot in the top right corner, kept there by the picture's
    // 6 px corners however large the key is.
    Write("common/key_set_mark.png", 12, 12, [](cairo_t* cr, int, int) {
        // The dot covers x 6 to 11 and y 1 to 6, so it lies wholly in the top right 6 px corner. A
        // larger or shifted dot would leave the part that keeps its size.
        cairo_arc(cr, 8.5, 3.5, 2.5, 0, 2 * M_PI);
        Set(cr, kWarm);
        cairo_fill(cr);
    });
    Write("common/swatch_selected.png", 24, 24, [](cairo_t* cr, int, int) {
        // Only the ring is drawn, and it is 2 px larger on each side than the 20 px swatch picture
        // below.
        RoundRect(cr, 1, 1, 22, 22, 4);
        Set(cr, kText);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    // A frame that cycles its colours shows a colour wheel instead of one colour.
    Write("common/swatch_multicolor.png", 20, 20, [](cairo_t* cr, int, int) {
        constexpr int kSegments = 12;
        for (int i = 0; i < kSegments; ++i) {
            // The hue runs from 0 towards 6 in steps of 0.5, and f is the position within its
            // sixth. For segment 3 the hue is 1.5 and f is 0.5, so row 1 of the table gives 0.5,
            // 1, 0, a yellow-green.
            const double hue = 6.0 * i / kSegments;
            const double f = hue - std::floor(hue);
            const double rgb[6][3] = {{1, f, 0},     {1 - f, 1, 0}, {0, 1, f},
                                      {0, 1 - f, 1}, {f, 0, 1},     {1, 0, 1 - f}};
            // The whole part of the hue picks the row. It is 5 at most here, since the last hue is
            // 5.5, and the remainder keeps the index inside the table.
            const auto& c = rgb[static_cast<int>(hue) % 6];
            // Starting at the centre makes the arc a pie slice: cairo joins the centre to the arc,
            // and closing the path leads back to it.
            cairo_move_to(cr, 10, 10);
            cairo_arc(cr, 10, 10, 9, 2 * M_PI * i / kSegments, 2 * M_PI * (i + 1) / kSegments);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, c[0], c[1], c[2]);
            cairo_fill(cr);
        }
    });
    Write("common/progress_ring.png", 20, 20, [](cairo_t* cr, int, int) {
        cairo_set_line_width(cr, 2.5);
        Set(cr, kLine);
        cairo_arc(cr, 10, 10, 7, 0, 2 * M_PI);
        cairo_stroke(cr);
        Set(cr, kAccent);
        // The accent arc runs clockwise from the top to the bottom, so it covers the right half of
        // the full ring drawn just before.
        cairo_arc(cr, 10, 10, 7, -M_PI / 2, M_PI / 2);
        cairo_stroke(cr);
    });
    Write("common/done.png", 20, 20, [](cairo_t* cr, int, int) {
        cairo_arc(cr, 10, 10, 8, 0, 2 * M_PI);
        Set(cr, kGreen);
        cairo_fill(cr);
        Set(cr, kGround);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 6, 10);
        cairo_line_to(cr, 9, 13);
        cairo_line_to(cr, 14, 7);
        cairo_stroke(cr);
    });
}

// A background: a dark diagonal gradient with soft light bands in the given hue.
void Background(cairo_t* cr, int w, int h, Rgba tint, int seed) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(p, 0, kGround.r, kGround.g, kGround.b);
    // The far corner mixes 60 % of the ground with 12 % of the tint. For the accent's blue that is
    // 0.141 * 0.6 + 0.780 * 0.12, about 0.18, so even a bright tint stays dark.
    cairo_pattern_add_color_stop_rgb(p, 1, kGround.r * 0.6 + tint.r * 0.12,
                                     kGround.g * 0.6 + tint.g * 0.12,
                                     kGround.b * 0.6 + tint.b * 0.12);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    for (int i = 0; i < 4; ++i) {
        // Bands go down the picture while growing thinner and stronger: band 0 lies at 20 % of the
        // height, 40 px wide with alpha 0.06, and band 3 at 86 %, 16 px wide with alpha 0.12. The
        // seed shifts them down by 7 px a step and changes the first bend, so the backgrounds
        // differ in shape as well as hue.
        const double y = h * (0.2 + 0.22 * i) + seed * 7;
        // The curve starts and ends 20 px outside the picture, which keeps the round caps of the
        // widest band, also 20 px, out of sight.
        cairo_move_to(cr, -20, y);
        cairo_curve_to(cr, w * 0.3, y - 60 + 20 * seed, w * 0.6, y + 80 - 10 * i, w + 20, y - 30);
        Set(cr, tint, 0.06 + 0.02 * i);
        cairo_set_line_width(cr, 40 - 8 * i);
        cairo_stroke(cr);
    }
}

void Backgrounds() {
    const Rgba tints[] = {kAccent, {0.35, 0.45, 1.0, 1}, kGreen, {0.8, 0.3, 0.9, 1}, kWarm, kMuted};
    // The index picks the tint and is also the seed. The bound must match the number of tints.
    for (int i = 0; i < 6; ++i) {
        const Rgba tint = tints[i];
        // The first background has its own name under common/, so the skin/bg_ files start at 2
        // and end at 6, while the thumbnails run from 1 to 6.
        const std::string big =
            i == 0 ? "common/background.png" : "skin/bg_" + std::to_string(i + 1) + ".png";
        Write(big, 800, 572,
              [tint, i](cairo_t* cr, int w, int h) { Background(cr, w, h, tint, i); });
        Write("skin/thumb_" + std::to_string(i + 1) + ".png", 92, 64,
              [tint, i](cairo_t* cr, int w, int h) {
                  // Background uses fixed pixel offsets and line widths, so painting it straight
                  // at 92 x 64 would give a different picture. Here the full 800 x 572 drawing is
                  // scaled by 0.115 and about 0.112 instead, and the thumbnail shows the same
                  // bands as its background.
                  cairo_scale(cr, w / 800.0, h / 572.0);
                  Background(cr, 800, 572, tint, i);
              });
    }
}

}  // namespace
}  // namespace skin_images

int main(int argc, char** argv) {
    // Exactly one argument is accepted, the target folder; otherwise nothing is drawn and the exit
    // code is 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <skin folder>\n", argv[0]);
        return 2;
    }
    // Must come before the groups, which may then run in any order, as each writes its own files.
    skin_images::g_root = argv[1];
    skin_images::DeviceIcons();
    skin_images::PowerIcons();
    skin_images::WindowButtons();
    skin_images::GameModeImages();
    skin_images::SmartEyeImages();
    skin_images::SmallMarks();
    skin_images::Backgrounds();
    // A complete run reports 76 pictures; a lower number means that some could not be saved, each
    // named on stderr.
    std::printf("%d pictures written to %s\n", skin_images::g_written, argv[1]);
    return 0;
}
