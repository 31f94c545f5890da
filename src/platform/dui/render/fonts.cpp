// Private fonts through fontconfig's application set, and the pango side of fonts.
#include "platform/dui/render/fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/path.h"

namespace dui {

namespace {

// Registers font files and alias rules with the process's current fontconfig configuration and
// turns font requests into pango objects. One shared state holds the added files under a mutex.
// Each successful change raises a generation counter, and ThreadPangoContext compares it with the
// number its thread saw last, so a thread refreshes its own context on its next call instead of
// being notified.
struct FontState {
    std::mutex mutex;
    std::vector<std::string> files;  // added application fonts, in order
    std::vector<std::string> configs;
    // Atomic because ThreadPangoContext reads it without taking the mutex.
    std::atomic<int> generation{0};
};

FontState& State() {
    static FontState state;
    return state;
}

std::string NativePath(const CDuiString& path) {
    return win::ToNativePath(path.view());
}

FcConfig* Config() {
    FcInit();
    return FcConfigGetCurrent();
}

}  // namespace

// A file added twice is listed twice, so one removal still leaves the other entry registered.
bool AddPrivateFont(const CDuiString& path) {
    const std::string file = NativePath(path);
    std::lock_guard lock(State().mutex);
    if (std::error_code ec; !std::filesystem::is_regular_file(file, ec))
        return false;
    if (!FcConfigAppFontAddFile(Config(), reinterpret_cast<const FcChar8*>(file.c_str())))
        return false;
    State().files.push_back(file);
    ++State().generation;
    return true;
}

bool RemovePrivateFont(const CDuiString& path) {
    const std::string file = NativePath(path);
    std::lock_guard lock(State().mutex);
    auto& files = State().files;
    auto it = std::find(files.begin(), files.end(), file);
    if (it == files.end())
        return false;
    // Taken off the list before the clear, so that the loop below re-adds only the files that
    // stay, in their old order.
    files.erase(it);
    FcConfig* config = Config();
    FcConfigAppFontClear(config);
    for (const std::string& f : files)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(f.c_str()));
    ++State().generation;
    return true;
}

bool LoadFontAliases(const CDuiString& confPath) {
    const std::string file = NativePath(confPath);
    std::lock_guard lock(State().mutex);
    if (std::error_code ec; !std::filesystem::is_regular_file(file, ec))
        return false;
    if (!FcConfigParseAndLoad(Config(), reinterpret_cast<const FcChar8*>(file.c_str()), FcFalse))
        return false;
    State().configs.push_back(file);
    ++State().generation;
    return true;
}

// Must not hold the state's mutex: the functions called here lock it themselves, and it is not
// recursive.
int LoadFontFolder(const CDuiString& folder) {
    const std::filesystem::path dir(NativePath(folder));
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return 0;
    // The result is ignored on purpose of the flow: a folder without a usable fonts.conf still
    // gets its fonts added.
    LoadFontAliases(CDuiString::FromUtf8((dir / "fonts.conf").string()));
    std::vector<std::filesystem::path> fonts;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string ext = entry.path().extension().string();
        // Lower-cased so that "A.TTF" counts as a font file too.
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext == ".ttf" || ext == ".otf" || ext == ".ttc")
            fonts.push_back(entry.path());
    }
    // Directory order is unspecified; sorting gives the same order of registration on every run.
    std::sort(fonts.begin(), fonts.end());
    int added = 0;
    for (const auto& f : fonts) {
        if (AddPrivateFont(CDuiString::FromUtf8(f.string())))
            ++added;
    }
    return added;
}

namespace render {

FontDescriptionPtr DescribeFont(const TFontInfo& font) {
    FontDescriptionPtr desc(pango_font_description_new());
    const std::string face = font.sFontName.IsEmpty() ? kFallbackFace : font.sFontName.ToUtf8();
    pango_font_description_set_family(desc.get(), face.c_str());
    // An absolute size is in device units times PANGO_SCALE (1024), so iSize 12 becomes 12288.
    // Zero and negative sizes are raised to 1 pixel.
    pango_font_description_set_absolute_size(desc.get(), std::max(font.iSize, 1) * PANGO_SCALE);
    pango_font_description_set_weight(desc.get(),
                                      font.bBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc.get(),
                                     font.bItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

// The thread keeps ownership of the context, so callers must neither unref it nor hand it to
// another thread.
PangoContext* ThreadPangoContext() {
    struct PerThread {
        PangoFontMap* map = nullptr;  // pango's per-thread default map, not ours to free
        std::unique_ptr<PangoContext, GObjectDeleter> context;
        int generation = 0;
    };
    thread_local PerThread t;
    // Read before the context is built: a font added in between leaves the stored number behind,
    // and the next call refreshes once more rather than missing the font.
    const int generation = State().generation.load();
    if (!t.context) {
        t.map = pango_cairo_font_map_get_default();
        t.context.reset(pango_font_map_create_context(t.map));
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(t.context.get(), options);
        // Pango keeps its own copy of the options, so ours can go at once.
        cairo_font_options_destroy(options);
        t.generation = generation;
    } else if (t.generation != generation) {
        // Makes the font map drop what it cached from the old configuration; the call is valid
        // only for fontconfig-based maps, hence the type check.
        if (PANGO_IS_FC_FONT_MAP(t.map))
            pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(t.map));
        // Layouts already made from this context are laid out again with the new fonts.
        pango_context_changed(t.context.get());
        t.generation = generation;
    }
    return t.context.get();
}

}  // namespace render
}  // namespace dui

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its parsed configuration and pattern caches until exit by design; the leak
// checker of sanitizer builds is told so here, where every program that draws text links it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
