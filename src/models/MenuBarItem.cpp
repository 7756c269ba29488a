/*
 * Keeps the stored name, title and sample text of each menu bar item in one constant table, which
 * the functions below query by item or by stored name.
 */
#include "MenuBarItem.h"

#include "NameTable.h"

namespace
{
struct ItemRow
{
    const char16_t *raw;
    const char16_t *title;
    const char16_t *preview;
};

// Rows are found by the enumerator's position, so both orders must change together; a swapped row
// still compiles but gives another item's texts.
constexpr NameTable<MenuBarItem, ItemRow, 7> itemRows { { {
    { u"socTemp", u"Mac SoC Average Temp", u"36°C" },
    { u"peakTemp", u"Peak Core / Hotspot Temp", u"Peak 42°C" },
    { u"ssdTemp", u"SSD Storage Temp", u"SSD 32°C" },
    { u"cpuUsage", u"Mac CPU Usage", u"CPU 12%" },
    { u"gpuUsage", u"Mac GPU Usage", u"GPU 8%" },
    { u"ramUsage", u"Mac RAM Usage", u"RAM 42%" },
    { u"serverStatus", u"Server Corvel Status", u"2 OK" },
} } };

} // namespace

namespace MenuBarItems
{
QString rawValue(MenuBarItem item)
{
    return itemRows.rawValue(item);
}

QString title(MenuBarItem item)
{
    return QString::fromUtf16(itemRows[item].title);
}

QString previewExample(MenuBarItem item)
{
    return QString::fromUtf16(itemRows[item].preview);
}

std::optional<MenuBarItem> fromRawValue(QStringView raw)
{
    return itemRows.fromRawValue(raw);
}
} // namespace MenuBarItems
