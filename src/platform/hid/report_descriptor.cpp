// Report-descriptor parsing and the capabilities derived from it.
#include "platform/hid/report_descriptor.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace hid {

namespace {

// A short item's prefix byte holds the size code in bits 0-1, the item type in bits 2-3 and the
// tag in bits 4-7. So 0x81 is size 1, type main, tag 8: an Input item with one data byte.
constexpr BYTE kItemMain = 0;
constexpr BYTE kItemGlobal = 1;
constexpr BYTE kItemLocal = 2;
constexpr BYTE kLongItemPrefix = 0xFE;

enum MainTag : BYTE { kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEnd = 0xC };
enum GlobalTag : BYTE {
    kUsagePage = 0x0,
    kLogicalMin = 0x1,
    kLogicalMax = 0x2,
    kPhysicalMin = 0x3,
    kPhysicalMax = 0x4,
    kUnitExponent = 0x5,
    kUnit = 0x6,
    kReportSize = 0x7,
    kReportId = 0x8,
    kReportCount = 0x9,
    kPush = 0xA,
    kPop = 0xB,
};
enum LocalTag : BYTE { kUsage = 0x0, kUsageMin = 0x1, kUsageMax = 0x2 };

// Global items stay in force for all later main items until set again. Push and Pop save and
// restore this struct whole, so a new global value belongs in here to be covered by them.
struct GlobalState {
    USAGE usagePage = 0;
    LONG logicalMin = 0;
    // Maxima are kept raw with their byte count, because whether they are signed depends on the
    // minimum in force when a field is added, and that may still change after the maximum was
    // read.
    std::uint32_t logicalMaxRaw = 0;
    int logicalMaxSize = 0;
    LONG physicalMin = 0;
    std::uint32_t physicalMaxRaw = 0;
    int physicalMaxSize = 0;
    ULONG unitsExp = 0;
    ULONG units = 0;
    std::uint32_t reportSize = 0;
    UCHAR reportId = 0;
    std::uint32_t reportCount = 0;
};

// A local usage before its page is known: 4-byte usages carry their own page.
struct RawUsage {
    std::uint32_t value = 0;
    bool extended = false;
};

// Local items gather here in descriptor order and apply to the next main item only. A single usage
// is a piece with equal ends; a minimum waits in pendingMin for its maximum.
struct LocalState {
    std::vector<std::pair<RawUsage, RawUsage>> pieces;
    std::optional<RawUsage> pendingMin;
    bool tooMany = false;
    void Add(RawUsage min, RawUsage max) {
        // Add cannot return an error itself, so it raises a flag that Run checks after every local
        // item.
        if (pieces.size() >= kMaxUsagePieces) {
            tooMany = true;
            return;
        }
        pieces.emplace_back(min, max);
    }
};

// Item data is little-endian: the bytes 34 12 give 0x1234. An item without data gives 0.
std::uint32_t Unsigned(std::span<const BYTE> data) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
        v |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return v;
}

// Widens from the item's own size: 0x81 in one byte is -127, while the same value in two bytes is
// 129.
LONG Signed(std::uint32_t raw, int size) {
    if (size == 1)
        return static_cast<std::int8_t>(raw);
    if (size == 2)
        return static_cast<std::int16_t>(raw);
    return static_cast<LONG>(raw);
}

// A maximum is read unsigned when its minimum is not negative: descriptors commonly write 255 as
// one byte 0xFF next to a minimum of 0.
LONG Maximum(LONG min, std::uint32_t raw, int size) {
    // With minimum 0, a one-byte 0xFF gives 255; with minimum -127, a one-byte 0x7F goes through
    // Signed and gives 127. Four-byte maxima are taken as signed whatever the minimum.
    if (min >= 0 && size < 4)
        return static_cast<LONG>(raw);
    return Signed(raw, size);
}

UsagePiece Resolve(const RawUsage& min, const RawUsage& max, USAGE page) {
    UsagePiece piece;
    // An extended usage such as 0x00090001 is usage 1 on page 9. Both ends of the piece take the
    // page of the minimum; the upper half of the maximum is dropped.
    piece.page = min.extended ? static_cast<USAGE>(min.value >> 16) : page;
    piece.min = static_cast<USAGE>(min.value & 0xFFFF);
    piece.max = static_cast<USAGE>(max.value & 0xFFFF);
    // Reversed ends are put in order, so that later code can rely on min <= max.
    if (piece.max < piece.min)
        std::swap(piece.min, piece.max);
    return piece;
}

// One entry for each collection now open, outermost first. A field copies its link values from the
// innermost entry.
struct OpenCollection {
    USHORT linkIndex = 0;
    USAGE usagePage = 0;
    USAGE usage = 0;
};

// Walks the descriptor once. Run decodes each item and passes it on: Global changes the standing
// state, Local collects usages, and Main opens or closes a collection or turns both states into a
// field. What depends on the whole descriptor, such as report lengths and capabilities, waits for
// Finish. A parser holds the state of one descriptor, so each parse needs a new one.
class Parser {
  public:
    DescriptorParse Run(std::span<const BYTE> bytes) {
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const BYTE prefix = bytes[pos];
            if (prefix == kLongItemPrefix) {
                // Long items carry no report layout; skip them whole.
                if (pos + 3 > bytes.size())
                    return Fail(DescriptorError::kTruncated, pos);
                const std::size_t size = bytes[pos + 1];
                // A long item is the prefix, a size byte and a tag byte, then the data, hence the
                // 3 added to the size.
                if (pos + 3 + size > bytes.size())
                    return Fail(DescriptorError::kTruncated, pos);
                pos += 3 + size;
                continue;
            }
            // Size code 3 means four bytes, not three.
            static constexpr int kSizes[4] = {0, 1, 2, 4};
            const int size = kSizes[prefix & 0x3];
            // This must come before subspan, which has no defined result when asked for more bytes
            // than there are.
            if (pos + 1 + static_cast<std::size_t>(size) > bytes.size())
                return Fail(DescriptorError::kTruncated, pos);
            const auto data = bytes.subspan(pos + 1, static_cast<std::size_t>(size));
            const BYTE type = (prefix >> 2) & 0x3;
            const BYTE tag = (prefix >> 4) & 0xF;
            DescriptorError error = DescriptorError::kNone;
            if (type == kItemMain) {
                error = Main(tag, Unsigned(data));
            } else if (type == kItemGlobal) {
                error = Global(tag, Unsigned(data), size);
            } else if (type == kItemLocal) {
                Local(tag, Unsigned(data), size);
                if (m_local.tooMany)
                    error = DescriptorError::kTooManyUsages;
            }
            // The offset reported is that of the failing item's prefix byte, since pos moves on
            // only after success.
            if (error != DescriptorError::kNone)
                return Fail(error, pos);
            pos += 1 + static_cast<std::size_t>(size);
        }
        if (!m_open.empty())
            return Fail(DescriptorError::kUnbalancedCollection, bytes.size());
        // Only now are the report sizes and the use of report ids final, as a late item can still
        // change them for the first collection.
        Finish();
        DescriptorParse result;
        result.collections = std::move(m_collections);
        return result;
    }

  private:
    // An error gives up the whole descriptor: collections built so far are not handed out.
    static DescriptorParse Fail(DescriptorError error, std::size_t offset) {
        DescriptorParse result;
        result.error = error;
        result.offset = offset;
        return result;
    }

    DescriptorError Global(BYTE tag, std::uint32_t raw, int size) {
        switch (tag) {
            case kUsagePage:
                m_global.usagePage = static_cast<USAGE>(raw);
                break;
            case kLogicalMin:
                m_global.logicalMin = Signed(raw, size);
                break;
            case kLogicalMax:
                m_global.logicalMaxRaw = raw;
                m_global.logicalMaxSize = size;
                break;
            case kPhysicalMin:
                m_global.physicalMin = Signed(raw, size);
                break;
            case kPhysicalMax:
                m_global.physicalMaxRaw = raw;
                m_global.physicalMaxSize = size;
                break;
            case kUnitExponent:
                m_global.unitsExp = raw;
                break;
            case kUnit:
                m_global.units = raw;
                break;
            case kReportSize:
                m_global.reportSize = raw;
                break;
            case kReportId:
                // Id 0 is reserved for devices without report ids, and an id has to fit the one
                // byte in front of the report.
                if (raw == 0 || raw > 0xFF)
                    return DescriptorError::kInvalidReportId;
                m_global.reportId = static_cast<UCHAR>(raw);
                // Once set this stays set, even across a Pop, because it holds for the device and
                // not for the global state.
                m_usesReportIds = true;
                break;
            case kReportCount:
                m_global.reportCount = raw;
                break;
            case kPush:
                m_stack.push_back(m_global);
                break;
            case kPop:
                if (m_stack.empty())
                    return DescriptorError::kUnbalancedPushPop;
                m_global = m_stack.back();
                m_stack.pop_back();
                break;
            default:
                break;
        }
        return DescriptorError::kNone;
    }

    void Local(BYTE tag, std::uint32_t raw, int size) {
        // The page of a short usage is left open here; the page in force at the main item fills it
        // in, even if it was set after the usage.
        const RawUsage usage{raw, size == 4};
        if (tag == kUsage) {
            m_local.Add(usage, usage);
        } else if (tag == kUsageMin) {
            m_local.pendingMin = usage;
        } else if (tag == kUsageMax) {
            // A maximum without a minimum before it counts as a single usage.
            m_local.Add(m_local.pendingMin.value_or(usage), usage);
            m_local.pendingMin.reset();
        }
    }

    DescriptorError Main(BYTE tag, std::uint32_t raw) {
        DescriptorError error = DescriptorError::kNone;
        if (tag == kCollection) {
            OpenCollectionItem();
        } else if (tag == kEnd) {
            if (m_open.empty())
                return DescriptorError::kUnbalancedCollection;
            m_open.pop_back();
        } else if (tag == kInput || tag == kOutput || tag == kFeature) {
            const HIDP_REPORT_TYPE type = tag == kInput    ? HidP_Input
                                          : tag == kOutput ? HidP_Output
                                                           : HidP_Feature;
            error = AddField(type, raw);
        }
        // Local items end with any main item, collections and their ends included; without this a
        // collection's usage would leak into its first field.
        m_local = LocalState{};
        return error;
    }

    void OpenCollectionItem() {
        USAGE page = m_global.usagePage;
        USAGE usage = 0;
        if (!m_local.pieces.empty()) {
            const UsagePiece piece =
                Resolve(m_local.pieces.front().first, m_local.pieces.front().first, page);
            page = piece.page;
            usage = piece.min;
        }
        OpenCollection open;
        open.usagePage = page;
        open.usage = usage;
        // An outermost collection starts a model of its own, with link index 0. A nested one
        // becomes a link node of the model opened last, its index being the node count before it
        // is added.
        if (m_open.empty()) {
            CollectionModel model;
            model.usagePage = page;
            model.usage = usage;
            m_collections.push_back(std::move(model));
            open.linkIndex = 0;
        } else {
            open.linkIndex = m_collections.back().linkCollectionNodes++;
        }
        m_open.push_back(open);
    }

    DescriptorError AddField(HIDP_REPORT_TYPE type, std::uint32_t flags) {
        // Both factors can use all 32 bits, so the product is taken in 64; 0x10000 times 0x10000
        // would otherwise come out as 0 and pass the limit.
        const std::uint64_t bits =
            static_cast<std::uint64_t>(m_global.reportSize) * m_global.reportCount;
        // Each pair of report type and id has its own running length. It is shared by all
        // top-level collections, so a report split between two of them keeps correct offsets.
        const auto key = std::make_pair(static_cast<int>(type), m_global.reportId);
        std::uint64_t& used = m_reportBits[key];
        if (bits > kMaxReportBytes * 8 || used + bits > kMaxReportBytes * 8)
            return DescriptorError::kReportTooLong;
        ReportField field;
        field.type = type;
        field.reportId = m_global.reportId;
        // Offsets count from behind the id byte. Three 1-bit buttons and 5 bits of padding take
        // bits 0-7, so the next field of that report starts at 8.
        field.bitOffset = static_cast<std::uint32_t>(used);
        field.bitSize = static_cast<USHORT>(m_global.reportSize);
        field.count = static_cast<USHORT>(m_global.reportCount);
        field.flags = flags;
        used += bits;
        // Items outside every collection still take their room in the report.
        if (m_open.empty() || bits == 0)
            return DescriptorError::kNone;
        // Pieces are resolved only now, with the page in force at this item.
        for (const auto& [min, max] : m_local.pieces)
            field.usages.push_back(Resolve(min, max, m_global.usagePage));
        field.logicalMin = m_global.logicalMin;
        field.logicalMax =
            Maximum(m_global.logicalMin, m_global.logicalMaxRaw, m_global.logicalMaxSize);
        field.physicalMin = m_global.physicalMin;
        field.physicalMax =
            Maximum(m_global.physicalMin, m_global.physicalMaxRaw, m_global.physicalMaxSize);
        field.units = m_global.units;
        field.unitsExp = m_global.unitsExp;
        field.linkCollection = m_open.back().linkIndex;
        field.linkUsagePage = m_open.back().usagePage;
        field.linkUsage = m_open.back().usage;
        // The last model is the one open now, since nested collections add none to the list.
        m_collections.back().fields.push_back(std::move(field));
        return DescriptorError::kNone;
    }

    // Runs once after the last item. A model lists only the reports it has fields in, but their
    // lengths come from the shared bit counts, so bits of other collections and of items outside
    // any are included.
    void Finish() {
        for (CollectionModel& model : m_collections) {
            model.usesReportIds = m_usesReportIds;
            for (int t = 0; t < kReportTypeCount; ++t) {
                std::uint64_t longest = 0;
                bool any = false;
                for (const ReportField& f : model.fields) {
                    if (f.type != t)
                        continue;
                    any = true;
                    model.reportIds[t].insert(f.reportId);
                    const std::uint64_t bits = m_reportBits[{t, f.reportId}];
                    // One byte for the id, then the bits rounded up: 20 bits give 1 + 3 = 4. The
                    // id byte is counted also when the device uses no ids.
                    model.reportLengths[t][f.reportId] = static_cast<USHORT>(1 + (bits + 7) / 8);
                    longest = std::max(longest, bits);
                }
                // A type without fields gets 0, not the 1 that the id byte alone would make.
                model.reportByteLength[t] = any ? static_cast<USHORT>(1 + (longest + 7) / 8) : 0;
            }
            BuildCaps(model);
        }
    }

    static void BuildCaps(CollectionModel& model);

    GlobalState m_global;
    std::vector<GlobalState> m_stack;
    LocalState m_local;
    std::vector<OpenCollection> m_open;
    std::vector<CollectionModel> m_collections;
    // Bits used so far by report type and id: the next field's offset while parsing, the full
    // report length in Finish.
    std::map<std::pair<int, UCHAR>, std::uint64_t> m_reportBits;
    bool m_usesReportIds = false;
};

// The usages of a variable field's elements, in element order: each piece takes as many elements
// as it has usages; elements beyond the last piece repeat its last usage.
std::vector<ValueSlot> VariableSlots(const ReportField& field, std::size_t index) {
    std::vector<ValueSlot> slots;
    std::uint32_t element = 0;
    for (const UsagePiece& piece : field.usages) {
        if (element >= field.count)
            break;
        // A field of 5 elements with usages 1-3 and 7 gets a slot for elements 0-2 and one for
        // element 3; the element left over is dealt with below.
        const std::uint32_t n = std::min<std::uint32_t>(piece.Size(), field.count - element);
        UsagePiece used = piece;
        // A piece with more usages than elements left is cut: 1-8 over three elements becomes 1-3.
        used.max = static_cast<USAGE>(piece.min + n - 1);
        slots.push_back({index, used, element, n});
        element += n;
    }
    if (element < field.count) {
        const std::uint32_t rest = field.count - element;
        if (slots.empty()) {
            // A field without usages still gets a slot, with an empty usage, so that its elements
            // are covered; VariableElementUsage answers false for them.
            slots.push_back({index, UsagePiece{}, element, rest});
        } else if (slots.back().usage.min == slots.back().usage.max) {
            // A single usage simply grows over the rest: usage 7 at element 3 then covers elements
            // 3 and 4.
            slots.back().elementCount += rest;
        } else {
            // A range cannot grow without breaking the match of usage to element, so its last
            // usage gets a slot of its own: 1-3 over five elements adds usage 3 for elements 3 and
            // 4.
            UsagePiece last = slots.back().usage;
            last.min = last.max;
            slots.push_back({index, last, element, rest});
        }
    }
    return slots;
}

// Fills in what button and value capabilities share and takes `indices` data indices from the
// running counter. From 0, a piece of three usages gets 0-2 and the next single usage gets 3.
// `indices` must be at least 1, or the upper index falls below the lower.
template <typename Caps>
Caps CapsFor(const ReportField& field, const UsagePiece& usage, USHORT* dataIndex,
             std::uint32_t indices) {
    Caps caps{};
    caps.UsagePage = usage.page;
    caps.ReportID = field.reportId;
    caps.BitField = static_cast<USHORT>(field.flags);
    caps.LinkCollection = field.linkCollection;
    caps.LinkUsage = field.linkUsage;
    caps.LinkUsagePage = field.linkUsagePage;
    caps.IsAbsolute = (field.flags & kFieldRelative) == 0;
    // A single usage is also stored through the Range members, with both ends equal.
    caps.IsRange = usage.min != usage.max;
    caps.Range.UsageMin = usage.min;
    caps.Range.UsageMax = usage.max;
    caps.Range.DataIndexMin = *dataIndex;
    caps.Range.DataIndexMax = static_cast<USHORT>(*dataIndex + indices - 1);
    *dataIndex = static_cast<USHORT>(*dataIndex + indices);
    return caps;
}

void Parser::BuildCaps(CollectionModel& model) {
    // Data indices are numbered per report type, running on through all fields of that type in the
    // collection.
    std::array<USHORT, kReportTypeCount> dataIndex{};
    for (std::size_t i = 0; i < model.fields.size(); ++i) {
        if (!model.fields[i].IsArray())
            model.fields[i].variableSlots = VariableSlots(model.fields[i], i);
        const ReportField& field = model.fields[i];
        if (field.IsConstant())
            continue;
        const int t = field.type;
        if (field.IsArray()) {
            // Each element of an array can name any of the field's usages, so every piece reports
            // the full element count.
            for (const UsagePiece& piece : field.usages) {
                auto caps = CapsFor<HIDP_BUTTON_CAPS>(field, piece, &dataIndex[t], piece.Size());
                caps.ReportCount = field.count;
                model.buttonCaps[t].push_back(caps);
            }
            continue;
        }
        // Data indices go by usage, not by element: one usage repeated over four elements takes
        // one index and has a ReportCount of 4.
        for (const ValueSlot& slot : field.variableSlots) {
            if (field.IsButton()) {
                auto caps =
                    CapsFor<HIDP_BUTTON_CAPS>(field, slot.usage, &dataIndex[t], slot.usage.Size());
                caps.ReportCount = static_cast<USHORT>(slot.elementCount);
                model.buttonCaps[t].push_back(caps);
            } else {
                auto caps =
                    CapsFor<HIDP_VALUE_CAPS>(field, slot.usage, &dataIndex[t], slot.usage.Size());
                caps.HasNull = (field.flags & kFieldNullState) != 0;
                caps.BitSize = field.bitSize;
                caps.ReportCount = static_cast<USHORT>(slot.elementCount);
                caps.UnitsExp = field.unitsExp;
                caps.Units = field.units;
                caps.LogicalMin = field.logicalMin;
                caps.LogicalMax = field.logicalMax;
                caps.PhysicalMin = field.physicalMin;
                caps.PhysicalMax = field.physicalMax;
                model.valueCaps[t].push_back(caps);
                // Pushed together with the capability above, so that the same index in valueCaps
                // and valueSlots means the same slot; adding to one alone would break the pairing.
                model.valueSlots[t].push_back(slot);
            }
        }
    }
}

}  // namespace

DescriptorParse ParseReportDescriptor(std::span<const BYTE> descriptor) {
    return Parser{}.Run(descriptor);
}

// Finds the usage of one element of a variable field through the slots BuildCaps stored. `usage`
// is written only when the answer is true.
bool VariableElementUsage(const ReportField& field, std::uint32_t element, UsagePiece* usage) {
    // Slots are in element order: find the last one starting at or before `element`.
    const auto& slots = field.variableSlots;
    // With slots starting at 0 and 3, element 4 finds the end of the list, and the slot before it
    // is the one starting at 3.
    auto it =
        std::upper_bound(slots.begin(), slots.end(), element,
                         [](std::uint32_t e, const ValueSlot& s) { return e < s.firstElement; });
    if (it == slots.begin())
        return false;
    const ValueSlot& slot = *(it - 1);
    if (element >= slot.firstElement + slot.elementCount)
        return false;
    if (slot.usage.page == 0 && slot.usage.min == 0)
        return false;
    const std::uint32_t offset = element - slot.firstElement;
    usage->page = slot.usage.page;
    // The limit handles repeated usages: in a slot holding only usage 3 for elements 3 and 4,
    // element 4 has offset 1 but still gives 3.
    usage->min = usage->max =
        static_cast<USAGE>(std::min<std::uint32_t>(slot.usage.min + offset, slot.usage.max));
    return true;
}

// An array element holds a position in the field's usage list, counted from the logical minimum.
// With minimum 1 and usages 4-6 and 9, value 4 is index 3; the first piece takes off 3, which
// leaves index 0 of the second piece, usage 9.
bool ArrayValueUsage(const ReportField& field, LONG value, UsagePiece* usage) {
    if (value < field.logicalMin || value > field.logicalMax)
        return false;
    // The subtraction is done in 64 bits because the distance between two LONG values may not fit
    // in a LONG.
    std::uint64_t index = static_cast<std::uint64_t>(static_cast<std::int64_t>(value) -
                                                     static_cast<std::int64_t>(field.logicalMin));
    for (const UsagePiece& piece : field.usages) {
        if (index < piece.Size()) {
            usage->page = piece.page;
            usage->min = usage->max = static_cast<USAGE>(piece.min + index);
            // Usage 0 names no control: an empty array slot.
            return usage->min != 0;
        }
        index -= piece.Size();
    }
    // The logical range may be wider than the usage list; values beyond the list name nothing.
    return false;
}

}  // namespace hid
