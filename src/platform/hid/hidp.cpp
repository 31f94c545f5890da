// Capabilities queries and report decoding over a collection model.
#include "platform/hid/hidp.h"

#include <algorithm>
#include <cstdint>

#include "platform/hid/preparsed_data.h"
#include "platform/hid/report_descriptor.h"

namespace hid {

namespace {

// Answers questions about a collection's model and decodes the usages and values in its raw
// reports. The public calls get the model from the preparsed data through ModelOf, and those that
// take a report do so in CheckReport, which also validates type and length before anything is
// indexed or read. Capability queries filter the model's ready-made lists with CopyCaps, while
// decoding walks the fields or value slots and pulls the bits out with ExtractBits. No state is
// kept between calls.
bool ValidType(HIDP_REPORT_TYPE type) {
    return type == HidP_Input || type == HidP_Output || type == HidP_Feature;
}

bool PageMatches(USAGE wanted, USAGE page) {
    return wanted == 0 || wanted == page;
}
// Since 0 matches every link, a caller cannot ask for the entries of link collection 0 alone.
bool LinkMatches(USHORT wanted, USHORT link) {
    return wanted == 0 || wanted == link;
}

// `bits` bits (up to 32) at `bitOffset` after the report-id byte, little-endian.
std::uint32_t ExtractBits(const char* report, ULONG reportLength, std::uint32_t bitOffset,
                          std::uint32_t bits) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(report) + 1;
    // The length must be at least 1, which CheckReport ensures; with 0 the subtraction would wrap
    // to a huge bit count.
    const std::uint64_t available = (static_cast<std::uint64_t>(reportLength) - 1) * 8;
    std::uint32_t value = 0;
    bits = std::min<std::uint32_t>(bits, 32);
    for (std::uint32_t i = 0; i < bits; ++i) {
        const std::uint64_t bit = static_cast<std::uint64_t>(bitOffset) + i;
        // Bits past the end of the report read as 0 and do not fail the call.
        if (bit >= available)
            break;
        // Data bit 10, for example, is bit 2 of the second byte after the report id (10 / 8 = 1,
        // 10 % 8 = 2).
        if ((bytes[bit / 8] >> (bit % 8)) & 1)
            value |= 1u << i;
    }
    return value;
}

// Reads the low `bits` bits of raw as a two's complement number; bits above them must be 0, as
// ExtractBits leaves them.
LONG SignExtend(std::uint32_t raw, std::uint32_t bits) {
    // A width of 0 would make the shift below negative, and a 32-bit value already has its sign in
    // place.
    if (bits == 0 || bits >= 32)
        return static_cast<LONG>(raw);
    const std::uint32_t sign = 1u << (bits - 1);
    // Flipping the sign bit and subtracting it again spreads it upwards. With 8 bits, 0xFF becomes
    // 0x7F - 0x80 = -1, while 0x7F becomes 0xFF - 0x80 = 127.
    return static_cast<LONG>((raw ^ sign) - sign);
}

// Shared by the button and value queries. It goes through the whole list even when `out` is full,
// so that *length ends up as the total number of matches and the caller can retry with enough
// room.
template <typename Caps>
NTSTATUS CopyCaps(const std::vector<Caps>& all, USAGE usagePage, USHORT linkCollection, USAGE usage,
                  Caps* out, USHORT* length) {
    if (length == nullptr)
        return HIDP_STATUS_BUFFER_TOO_SMALL;
    // A null `out` counts as no room, whatever *length says, which makes it a way to ask for the
    // needed size.
    const USHORT room = out != nullptr ? *length : 0;
    USHORT found = 0;
    for (const Caps& caps : all) {
        if (!PageMatches(usagePage, caps.UsagePage) ||
            !LinkMatches(linkCollection, caps.LinkCollection))
            continue;
        // An entry covers a range of usages and matches when the wanted one lies inside it, both
        // ends included.
        if (usage != 0 && (usage < caps.Range.UsageMin || usage > caps.Range.UsageMax))
            continue;
        if (found < room)
            out[found] = caps;
        ++found;
    }
    *length = found;
    // Checked before the room, so a query without matches gives USAGE_NOT_FOUND even when the
    // caller passed no buffer.
    if (found == 0)
        return HIDP_STATUS_USAGE_NOT_FOUND;
    return found > room ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

// Common checks of the report-decoding calls; success gives the model.
NTSTATUS CheckReport(HIDP_REPORT_TYPE type, PHIDP_PREPARSED_DATA preparsed, const char* report,
                     ULONG reportLength, const CollectionModel** model) {
    *model = ModelOf(preparsed);
    if (*model == nullptr)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    // This has to come before the lookup below, which uses the type as an array index.
    if (!ValidType(type))
        return HIDP_STATUS_INVALID_REPORT_TYPE;
    const USHORT needed = (*model)->reportByteLength[type];
    // Length 0 is refused on its own because `needed` may be 0 too, and the decoders read
    // report[0] without a further check. Reports longer than needed are accepted.
    if (report == nullptr || reportLength == 0 || reportLength < needed)
        return HIDP_STATUS_INVALID_REPORT_LENGTH;
    return HIDP_STATUS_SUCCESS;
}

UCHAR ReportIdOf(const char* report) {
    return static_cast<UCHAR>(report[0]);
}

}  // namespace

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps) {
    const CollectionModel* model = ModelOf(preparsed);
    // A null `caps` gets the same status as bad preparsed data.
    if (model == nullptr || caps == nullptr)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    HIDP_CAPS c;
    c.Usage = model->usage;
    c.UsagePage = model->usagePage;
    c.InputReportByteLength = model->reportByteLength[HidP_Input];
    c.OutputReportByteLength = model->reportByteLength[HidP_Output];
    c.FeatureReportByteLength = model->reportByteLength[HidP_Feature];
    c.NumberLinkCollectionNodes = model->linkCollectionNodes;
    // Counts the data indices of one report type, buttons and values together. Both ends of a
    // range are included, so an entry with indices 4 to 11 adds 11 - 4 + 1 = 8.
    auto indices = [&](int t) {
        std::uint32_t n = 0;
        for (const auto& b : model->buttonCaps[t])
            n += b.Range.DataIndexMax - b.Range.DataIndexMin + 1u;
        for (const auto& v : model->valueCaps[t])
            n += v.Range.DataIndexMax - v.Range.DataIndexMin + 1u;
        return static_cast<USHORT>(n);
    };
    c.NumberInputButtonCaps = static_cast<USHORT>(model->buttonCaps[HidP_Input].size());
    c.NumberInputValueCaps = static_cast<USHORT>(model->valueCaps[HidP_Input].size());
    c.NumberInputDataIndices = indices(HidP_Input);
    c.NumberOutputButtonCaps = static_cast<USHORT>(model->buttonCaps[HidP_Output].size());
    c.NumberOutputValueCaps = static_cast<USHORT>(model->valueCaps[HidP_Output].size());
    c.NumberOutputDataIndices = indices(HidP_Output);
    c.NumberFeatureButtonCaps = static_cast<USHORT>(model->buttonCaps[HidP_Feature].size());
    c.NumberFeatureValueCaps = static_cast<USHORT>(model->valueCaps[HidP_Feature].size());
    c.NumberFeatureDataIndices = indices(HidP_Feature);
    *caps = c;
    return HIDP_STATUS_SUCCESS;
}

NTSTATUS HidP_GetSpecificButtonCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                                    USAGE usage, HIDP_BUTTON_CAPS* caps, USHORT* length,
                                    PHIDP_PREPARSED_DATA preparsed) {
    const CollectionModel* model = ModelOf(preparsed);
    if (model == nullptr)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!ValidType(type))
        return HIDP_STATUS_INVALID_REPORT_TYPE;
    return CopyCaps(model->buttonCaps[type], usagePage, linkCollection, usage, caps, length);
}

NTSTATUS HidP_GetSpecificValueCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                                   USAGE usage, HIDP_VALUE_CAPS* caps, USHORT* length,
                                   PHIDP_PREPARSED_DATA preparsed) {
    const CollectionModel* model = ModelOf(preparsed);
    if (model == nullptr)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!ValidType(type))
        return HIDP_STATUS_INVALID_REPORT_TYPE;
    return CopyCaps(model->valueCaps[type], usagePage, linkCollection, usage, caps, length);
}

// Sums the element counts of the matching button fields over all report ids. Each element of a
// field yields at most one usage in HidP_GetUsages, so a list of this length has room for whatever
// one report holds.
ULONG HidP_MaxUsageListLength(HIDP_REPORT_TYPE type, USAGE usagePage,
                              PHIDP_PREPARSED_DATA preparsed) {
    const CollectionModel* model = ModelOf(preparsed);
    if (model == nullptr || !ValidType(type))
        return 0;
    ULONG total = 0;
    for (const ReportField& field : model->fields) {
        if (field.type != type || field.IsConstant() || !field.IsButton())
            continue;
        // A field may mix usage pages; one matching piece is enough to count all its elements, and
        // the field is still added only once.
        bool onPage = false;
        for (const UsagePiece& piece : field.usages)
            onPage = onPage || PageMatches(usagePage, piece.page);
        if (onPage)
            total += field.count;
    }
    return total;
}

// Walks the button fields of the type and narrows them by link collection, page and report id in
// that order. The two flags record how far any field got, which decides between the failure codes
// at the end. A usage reported by two elements is listed twice.
NTSTATUS HidP_GetUsages(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                        USAGE* usageList, ULONG* length, PHIDP_PREPARSED_DATA preparsed,
                        const char* report, ULONG reportLength) {
    const CollectionModel* model = nullptr;
    NTSTATUS status = CheckReport(type, preparsed, report, reportLength, &model);
    if (status != HIDP_STATUS_SUCCESS)
        return status;
    if (length == nullptr)
        return HIDP_STATUS_BUFFER_TOO_SMALL;
    const ULONG room = usageList != nullptr ? *length : 0;
    const UCHAR reportId = ReportIdOf(report);
    bool pageSeen = false;
    bool reportSeen = false;
    ULONG found = 0;
    // The page is tested again for each usage, because a field let through by one of its pieces
    // may hold usages of other pages. Matches beyond the room are counted but not stored.
    auto add = [&](const UsagePiece& usage) {
        if (!PageMatches(usagePage, usage.page))
            return;
        if (found < room)
            usageList[found] = usage.min;
        ++found;
    };
    for (const ReportField& field : model->fields) {
        if (field.type != type || field.IsConstant() || !field.IsButton())
            continue;
        if (!LinkMatches(linkCollection, field.linkCollection))
            continue;
        bool onPage = false;
        for (const UsagePiece& piece : field.usages)
            onPage = onPage || PageMatches(usagePage, piece.page);
        if (!onPage)
            continue;
        // Set before the report id is compared, so that a page found only in other reports gives
        // INCOMPATIBLE_REPORT_ID and not USAGE_NOT_FOUND.
        pageSeen = true;
        if (field.reportId != reportId)
            continue;
        reportSeen = true;
        for (std::uint32_t e = 0; e < field.count; ++e) {
            const std::uint32_t raw = ExtractBits(
                report, reportLength, field.bitOffset + e * field.bitSize, field.bitSize);
            UsagePiece usage;
            // An array element holds a number that selects a usage, so it is sign-extended when
            // the logical range starts below 0. A variable element stands for one fixed usage,
            // picked by its position e, and is on when its bits are not 0.
            if (field.IsArray()) {
                const LONG value =
                    field.logicalMin < 0 ? SignExtend(raw, field.bitSize) : static_cast<LONG>(raw);
                if (ArrayValueUsage(field, value, &usage))
                    add(usage);
            } else if (raw != 0 && VariableElementUsage(field, e, &usage)) {
                add(usage);
            }
        }
    }
    if (!pageSeen) {
        *length = 0;
        return HIDP_STATUS_USAGE_NOT_FOUND;
    }
    if (!reportSeen) {
        *length = 0;
        return HIDP_STATUS_INCOMPATIBLE_REPORT_ID;
    }
    *length = found;
    return found > room ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

namespace {

// Finds the value usage and reads its first element's raw bits.
NTSTATUS ReadValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                   PHIDP_PREPARSED_DATA preparsed, const char* report, ULONG reportLength,
                   std::uint32_t* raw, const ReportField** field) {
    const CollectionModel* model = nullptr;
    NTSTATUS status = CheckReport(type, preparsed, report, reportLength, &model);
    if (status != HIDP_STATUS_SUCCESS)
        return status;
    bool usageSeen = false;
    // The first slot that matches and belongs to this report wins. A match in another report is
    // only remembered, since a later slot may carry the same usage under the right id.
    for (const ValueSlot& slot : model->valueSlots[type]) {
        const ReportField& f = model->fields[slot.field];
        if (!PageMatches(usagePage, slot.usage.page) ||
            !LinkMatches(linkCollection, f.linkCollection))
            continue;
        // Usage 0 is compared like any other number here and is no wildcard.
        if (usage < slot.usage.min || usage > slot.usage.max)
            continue;
        usageSeen = true;
        if (f.reportId != ReportIdOf(report))
            continue;
        // A slot maps consecutive usages to consecutive elements. With usages 0x30 to 0x35
        // starting at element 2, usage 0x31 is element 3; at 16 bits each and field offset 0 it
        // starts at data bit 48.
        const std::uint32_t element = slot.firstElement + (usage - slot.usage.min);
        *raw = ExtractBits(report, reportLength, f.bitOffset + element * f.bitSize, f.bitSize);
        *field = &f;
        return HIDP_STATUS_SUCCESS;
    }
    return usageSeen ? HIDP_STATUS_INCOMPATIBLE_REPORT_ID : HIDP_STATUS_USAGE_NOT_FOUND;
}

}  // namespace

NTSTATUS HidP_GetUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                            USAGE usage, ULONG* value, PHIDP_PREPARSED_DATA preparsed,
                            const char* report, ULONG reportLength) {
    std::uint32_t raw = 0;
    const ReportField* field = nullptr;
    NTSTATUS status = ReadValue(type, usagePage, linkCollection, usage, preparsed, report,
                                reportLength, &raw, &field);
    // The bits are handed out without sign extension, so an 8-bit -1 arrives as 255. A null
    // `value` is allowed and leaves just the status.
    if (status == HIDP_STATUS_SUCCESS && value != nullptr)
        *value = raw;
    return status;
}

NTSTATUS HidP_GetScaledUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                                  USAGE usage, LONG* value, PHIDP_PREPARSED_DATA preparsed,
                                  const char* report, ULONG reportLength) {
    std::uint32_t raw = 0;
    const ReportField* field = nullptr;
    NTSTATUS status = ReadValue(type, usagePage, linkCollection, usage, preparsed, report,
                                reportLength, &raw, &field);
    if (status != HIDP_STATUS_SUCCESS)
        return status;
    const std::int64_t logMin = field->logicalMin;
    const std::int64_t logMax = field->logicalMax;
    std::int64_t phyMin = field->physicalMin;
    std::int64_t phyMax = field->physicalMax;
    // Both physical limits at 0 mean that none were given; taking over the logical ones makes the
    // scaling below return the logical value itself.
    if (phyMin == 0 && phyMax == 0) {
        phyMin = logMin;
        phyMax = logMax;
    }
    // Refusing empty and reversed ranges also keeps the division below from dividing by 0.
    if (logMin >= logMax || phyMin >= phyMax)
        return HIDP_STATUS_BAD_LOG_PHY_VALUES;
    // The sign of logicalMin decides how the bits are read: 0xFF in an 8-bit field is -1 for a
    // range of -127 to 127, but 255 for 0 to 255.
    const std::int64_t v =
        logMin < 0 ? SignExtend(raw, field->bitSize) : static_cast<std::int64_t>(raw);
    // A field with logical range 0 to 7 that sends 8 ends here: the output is set to 0, and the
    // field's null-state flag picks the status.
    if (v < logMin || v > logMax) {
        if (value != nullptr)
            *value = 0;
        return (field->flags & kFieldNullState) != 0 ? HIDP_STATUS_NULL
                                                     : HIDP_STATUS_VALUE_OUT_OF_RANGE;
    }
    // The division drops the fraction: logical 0 to 255 onto physical 0 to 100 turns 128 into
    // 12800 / 255 = 50. As v lies within the logical range, the result stays within the physical
    // one.
    if (value != nullptr)
        // 128 bits: both spans can reach 2^32, so their product overflows 64 bits.
        *value = static_cast<LONG>(phyMin + static_cast<__int128>(v - logMin) * (phyMax - phyMin) /
                                                (logMax - logMin));
    return HIDP_STATUS_SUCCESS;
}

}  // namespace hid
