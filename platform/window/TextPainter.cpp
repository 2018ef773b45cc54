/*
 * Lays out and draws attributed text with Pango over Cairo. layoutFor turns runs into a
 * PangoLayout, mapping each font name to an installed family and weight. It keeps up to 800
 * layouts in a most-recently-used cache keyed by everything that shapes them. measure, lineInk,
 * caretOffset and draw all go through it and use the cache-owned layout at once, since a later
 * call may release it.
 */
#include "platform/window/TextPainter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/TextBounds.h"

namespace window {

namespace {

// The most layouts kept; past this, the least recently used is released.
constexpr size_t kLayoutCacheSize = 800;

struct FontChoice {
  std::string family;
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
};

bool familyInstalled(const char* family) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(map, &families, &count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i)
    found = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), family) == 0;
  g_free(families);
  return found;
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// A name containing the checked family word maps to the first of two preferred families that is
// installed, and otherwise to the default family list. The two checks run once per process through
// the static locals. Bold, Heavy or Black picks bold, and Medium or Semibold picks medium where
// the family offers it.
FontChoice chooseFont(const std::string& name) {
  static const bool spartan = familyInstalled("League Spartan");
  static const bool gothic = familyInstalled("URW Gothic");
  FontChoice choice;
  const bool bold = contains(name, "Bold") || contains(name, "Heavy") || contains(name, "Black");
  const bool medium = contains(name, "Medium") || contains(name, "Semibold");
  if (contains(name, "Futura")) {
    if (spartan) {
      choice.family = "League Spartan";
      choice.weight = bold ? PANGO_WEIGHT_BOLD : medium ? PANGO_WEIGHT_MEDIUM : PANGO_WEIGHT_NORMAL;
      return choice;
    }
    if (gothic) {
      // URW Gothic has Book and Demi.
      choice.family = "URW Gothic";
      choice.weight = bold ? PANGO_WEIGHT_SEMIBOLD : PANGO_WEIGHT_NORMAL;
      return choice;
    }
  }
  choice.family = "DejaVu Sans, sans-serif";
  choice.weight = bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL;
  return choice;
}

// Clamps to 0..1 and scales to Pango's 16-bit channels, so 0.5 gives 32768.
guint16 channel16(double v) {
  return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
}

// Writes four significant digits, then a separator byte marking the number's end.
void appendNumber(std::string& key, double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g\x1f", v);
  key += buffer;
}

// The key covers width, height limit, alignment and line count, plus each run's text, font,
// colour, outline and kern, with each field ended by a separator byte.
std::string cacheKey(const ui::AttributedText& runs, double width, const TextStyle& style,
                     double maxHeight) {
  std::string key;
  appendNumber(key, width);
  appendNumber(key, maxHeight);
  appendNumber(key, static_cast<double>(style.alignment));
  appendNumber(key, style.lines);
  for (const auto& run : runs) {
    key += run.text;
    key += '\x1e';
    key += run.font.name;
    key += '\x1f';
    appendNumber(key, run.font.size);
    appendNumber(key, run.color.r);
    appendNumber(key, run.color.g);
    appendNumber(key, run.color.b);
    appendNumber(key, run.color.a);
    appendNumber(key, run.outlineWidth);
    appendNumber(key, run.kern);
    key += '\x1d';
  }
  return key;
}

}  // namespace

struct TextPainter::Cached {
  std::string key;
  PangoLayout* layout = nullptr;
};

ui::AttributedText plainRuns(const std::string& text, const ui::Font& font, ui::Color color) {
  ui::TextRun run;
  run.text = text;
  run.font = font;
  run.color = color;
  return {run};
}

// Gives the family plus a weight word: semibold or heavier adds " bold" and medium adds " medium".
std::string TextPainter::familyFor(const std::string& fontName) {
  const FontChoice c = chooseFont(fontName);
  const char* weight = c.weight >= PANGO_WEIGHT_SEMIBOLD ? " bold"
                       : c.weight == PANGO_WEIGHT_MEDIUM ? " medium"
                                                         : "";
  return c.family + weight;
}

// Metric hinting and glyph hinting are off and antialiasing is grey, so laid-out sizes are not
// snapped to device pixels.
TextPainter::TextPainter() {
  context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
}

TextPainter::~TextPainter() {
  for (auto& c : cache_) g_object_unref(c.layout);
  if (context_) g_object_unref(context_);
}

PangoLayout* TextPainter::layoutFor(const ui::AttributedText& fullRuns, double width,
                                    const TextStyle& style, double maxHeight) {
  // No label shows more than a few thousand characters: a longer text (a hostile reply's
  // megabyte name) is laid out, measured and cached only as far as kMaxLaidOutBytes.
  size_t total = 0;
  for (const auto& run : fullRuns) total += run.text.size();
  ui::AttributedText cut;
  // Runs are copied in order until the byte budget runs out. The run that crosses it goes through
  // ui::boundedText with what is left, and the rest are dropped. With a budget of 10 and runs of 6
  // and 8 bytes, the second gets 4.
  if (total > ui::kMaxLaidOutBytes) {
    size_t budget = ui::kMaxLaidOutBytes;
    for (const auto& run : fullRuns) {
      cut.push_back(run);
      if (run.text.size() <= budget) {
        budget -= run.text.size();
        continue;
      }
      cut.back().text = ui::boundedText(run.text, budget);
      break;
    }
  }
  const ui::AttributedText& runs = total > ui::kMaxLaidOutBytes ? cut : fullRuns;
  std::string key = cacheKey(runs, width, style, maxHeight);
  // A hit moves the entry to the front, and splice keeps the index's iterators valid.
  if (auto it = index_.find(key); it != index_.end()) {
    cache_.splice(cache_.begin(), cache_, it->second);
    return it->second->layout;
  }
  PangoLayout* layout = pango_layout_new(context_);
  std::string text;
  PangoAttrList* attrs = pango_attr_list_new();
  for (const auto& run : runs) {
    // Attributes are placed by byte offsets into the joined text; an empty run adds none.
    const auto start = static_cast<guint>(text.size());
    text += run.text;
    const auto end = static_cast<guint>(text.size());
    if (start == end) continue;
    auto place = [&](PangoAttribute* a) {
      a->start_index = start;
      a->end_index = end;
      pango_attr_list_insert(attrs, a);
    };
    const FontChoice font = chooseFont(run.font.name);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.family.c_str());
    pango_font_description_set_weight(desc, font.weight);
    // A size of 0 or less becomes 17, and a size such as 0.5 is raised to 1.
    pango_font_description_set_absolute_size(
        desc, std::max(1.0, run.font.size > 0 ? run.font.size : 17.0) * PANGO_SCALE);
    place(pango_attr_font_desc_new(desc));
    pango_font_description_free(desc);
    place(pango_attr_foreground_new(channel16(run.color.r), channel16(run.color.g),
                                    channel16(run.color.b)));
    // A positive outline draws only the stroke: the letters themselves stay clear.
    const double alpha = run.outlineWidth > 0 ? 0.0 : std::clamp(run.color.a, 0.0, 1.0);
    // An alpha attribute is added only below full opacity. lround gives 0 for a clear run, and max
    // raises that to 1 out of 65535.
    if (alpha < 1.0)
      place(pango_attr_foreground_alpha_new(
          static_cast<guint16>(std::max(1L, std::lround(alpha * 65535.0)))));
    if (run.kern != 0)
      place(pango_attr_letter_spacing_new(static_cast<int>(run.kern * PANGO_SCALE)));
  }
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_alignment(layout,
                             style.alignment == ui::TextAlignment::Center  ? PANGO_ALIGN_CENTER
                             : style.alignment == ui::TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                           : PANGO_ALIGN_LEFT);
  // With no width, the text is not wrapped and no line or height limit applies.
  if (width > 0) {
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (style.lines == 1) {
      // One line in all: line breaks in the text (a name from a reply) start no further lines
      // below the label, over what is drawn there.
      pango_layout_set_single_paragraph_mode(layout, TRUE);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else if (style.lines > 1) {
      // Pango reads a negative height as a limit in lines: -3 keeps at most three lines and
      // ellipsizes the last.
      pango_layout_set_height(layout, -style.lines);
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else if (maxHeight > 0) {
      pango_layout_set_height(layout, static_cast<int>(maxHeight * PANGO_SCALE));
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
  }
  // The new layout goes to the front. Once there are more than 800 entries, the oldest are
  // unindexed and unreferenced, which ends any pointer still held to them.
  cache_.push_front(Cached{key, layout});
  index_[std::move(key)] = cache_.begin();
  while (cache_.size() > kLayoutCacheSize) {
    index_.erase(cache_.back().key);
    g_object_unref(cache_.back().layout);
    cache_.pop_back();
  }
  return layout;
}

// Returns the logical extents in Pango units divided by PANGO_SCALE. No height limit is passed, so
// a label with free lines is measured uncut.
ui::Size TextPainter::measure(const ui::AttributedText& runs, double width,
                              const TextStyle& style) {
  PangoLayout* layout = layoutFor(runs, width, style);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return {static_cast<double>(logical.width) / PANGO_SCALE,
          static_cast<double>(logical.height) / PANGO_SCALE};
}

std::vector<std::pair<double, double>> TextPainter::lineInk(const ui::AttributedText& runs,
                                                            ui::Rect box, const TextStyle& style) {
  std::vector<std::pair<double, double>> out;
  if (runs.empty()) return out;
  // Uses the same layout as draw, so the ink spans match what draw puts on screen.
  PangoLayout* layout = layoutFor(runs, box.width, style, style.lines == 0 ? box.height : 0);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  // Centred as in draw: a 20-high block in a box at y 10 that is 40 high starts at y 20.
  const double y = box.y + (box.height - static_cast<double>(logical.height) / PANGO_SCALE) / 2.0;
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    PangoRectangle ink;
    pango_layout_iter_get_line_extents(it, &ink, nullptr);
    // Lines with no ink, such as blank ones, give no span; continue still reaches the loop's test.
    if (ink.height <= 0) continue;
    out.emplace_back(y + static_cast<double>(ink.y) / PANGO_SCALE,
                     y + static_cast<double>(ink.y + ink.height) / PANGO_SCALE);
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  return out;
}

double TextPainter::caretOffset(const ui::AttributedText& runs, ui::Rect box,
                                const TextStyle& style) {
  // Gives the x of the position after the last byte, relative to the layout's left edge. box.x is
  // not added, and no height limit is passed.
  PangoLayout* layout = layoutFor(runs, box.width, style);
  PangoRectangle pos;
  pango_layout_index_to_pos(
      layout, static_cast<int>(std::string(pango_layout_get_text(layout)).size()), &pos);
  return static_cast<double>(pos.x) / PANGO_SCALE;
}

void TextPainter::draw(cairo_t* cr, const ui::AttributedText& runs, ui::Rect box,
                       const TextStyle& style) {
  if (runs.empty()) return;
  PangoLayout* layout = layoutFor(runs, box.width, style, style.lines == 0 ? box.height : 0);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double textHeight = static_cast<double>(logical.height) / PANGO_SCALE;
  const double x = box.x;
  const double y = box.y + (box.height - textHeight) / 2.0;
  cairo_save(cr);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);

  bool outlined = false;
  // A run with a positive outline was laid out clear, so only this stroke shows it. A negative
  // outline keeps its fill under the stroke.
  for (const auto& run : runs) outlined = outlined || run.outlineWidth != 0;
  if (outlined) {
    // Stroke the glyphs of the outlined runs, over their fill.
    std::vector<std::pair<size_t, const ui::TextRun*>> starts;
    size_t offset = 0;
    for (const auto& run : runs) {
      starts.emplace_back(offset, &run);
      offset += run.text.size();
    }
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
      PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
      if (!run) continue;
      const auto byte = static_cast<size_t>(run->item->offset);
      const ui::TextRun* owner = nullptr;
      // The owner is the last run starting at or before the Pango run's byte offset: for runs "ab"
      // and "cd", offset 2 belongs to "cd".
      for (const auto& [start, r] : starts)
        if (start <= byte) owner = r;
      if (!owner || owner->outlineWidth == 0) continue;
      PangoRectangle extents;
      pango_layout_iter_get_run_extents(it, nullptr, &extents);
      const int baseline = pango_layout_iter_get_baseline(it);
      cairo_move_to(cr, x + static_cast<double>(extents.x) / PANGO_SCALE,
                    y + static_cast<double>(baseline) / PANGO_SCALE);
      pango_cairo_glyph_string_path(cr, run->item->analysis.font, run->glyphs);
      // Without an outline colour the stroke takes the text's colour, as on the phone.
      const ui::Color c = owner->outlineColor.value_or(owner->color);
      cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
      // The width is the outline's size as a percentage of the font size, so 3 at size 20 gives
      // 0.6.
      cairo_set_line_width(cr, std::abs(owner->outlineWidth) / 100.0 * owner->font.size);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
  }
  cairo_restore(cr);
}

}  // namespace window
