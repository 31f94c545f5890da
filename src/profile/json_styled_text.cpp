// Styled JSON text with raw UTF-8: jsoncpp's own styled writer escapes every non-ASCII character.
#include "profile/json_styled_text.h"

#include <json/writer.h>

#include <vector>

namespace profile {

namespace {

// Turns a Json::Value tree into indented text, with its comments and with UTF-8 bytes left as they
// are. The builder walks the tree recursively and appends to one document string, whose last
// character tells whether a line break or indent is still due. An array is first measured by
// writing its children into a side list; below this many bytes it goes on one line, otherwise one
// element per line.
constexpr std::size_t kRightMargin = 74;
constexpr std::size_t kIndentSize = 3;

// Serves one Build call: the document is moved out at the end, so each text needs a new builder.
class StyledTextBuilder {
  public:
    std::string Build(const Json::Value& root) {
        WriteCommentBeforeValue(root);
        WriteValue(root);
        WriteCommentAfterValueOnSameLine(root);
        m_document += '\n';
        return std::move(m_document);
    }

  private:
    void WriteValue(const Json::Value& value) {
        switch (value.type()) {
            case Json::nullValue:
                PushValue("null");
                break;
            case Json::intValue:
                PushValue(Json::valueToString(value.asLargestInt()));
                break;
            case Json::uintValue:
                PushValue(Json::valueToString(value.asLargestUInt()));
                break;
            case Json::realValue:
                PushValue(Json::valueToString(value.asDouble()));
                break;
            case Json::stringValue: {
                const char* begin = nullptr;
                const char* end = nullptr;
                PushValue(value.getString(&begin, &end)
                              ? QuotedJsonString(std::string_view(begin, end - begin))
                              : std::string());
                break;
            }
            case Json::booleanValue:
                PushValue(Json::valueToString(value.asBool()));
                break;
            case Json::arrayValue:
                WriteArrayValue(value);
                break;
            case Json::objectValue:
                WriteObjectValue(value);
                break;
        }
    }

    void WriteObjectValue(const Json::Value& value) {
        const Json::Value::Members members = value.getMemberNames();
        // An empty object goes through PushValue, so it can be measured and stand inside a
        // one-line array like a plain value.
        if (members.empty()) {
            PushValue("{}");
            return;
        }
        WriteWithIndent("{");
        Indent();
        for (std::size_t i = 0; i < members.size(); ++i) {
            const std::string& name = members[i];
            // Looked up by range and not as a C string, so a name with a zero byte in it is still
            // found.
            const Json::Value& child = *value.find(name.data(), name.data() + name.size());
            WriteCommentBeforeValue(child);
            WriteWithIndent(QuotedJsonString(name));
            m_document += " : ";
            // The space that ends " : " makes WriteIndent do nothing, so the opening bracket of a
            // nested container stays on the line of its name.
            WriteValue(child);
            // The comma goes before the same-line comment; after a "//" comment it would become
            // part of that comment.
            if (i + 1 < members.size()) {
                m_document += ',';
            }
            WriteCommentAfterValueOnSameLine(child);
        }
        Unindent();
        WriteWithIndent("}");
    }

    void WriteArrayValue(const Json::Value& value) {
        const Json::ArrayIndex size = value.size();
        if (size == 0) {
            PushValue("[]");
            return;
        }
        // This call also fills m_childValues, which the one-line branch reads, so it has to come
        // first.
        if (!IsMultilineArray(value)) {
            m_document += "[ ";
            for (Json::ArrayIndex i = 0; i < size; ++i) {
                if (i > 0) {
                    m_document += ", ";
                }
                m_document += m_childValues[i];
            }
            m_document += " ]";
            return;
        }
        WriteWithIndent("[");
        Indent();
        // True when the children were measured but proved too long or carry a comment; their texts
        // are then reused. False when the array was ruled out earlier, by its element count or by
        // a non-empty container, and the children still have to be written.
        const bool hasChildValues = !m_childValues.empty();
        // The child texts belong to this array only: nested values rebuild their own.
        const std::vector<std::string> childValues = std::move(m_childValues);
        m_childValues.clear();
        for (Json::ArrayIndex i = 0; i < size; ++i) {
            const Json::Value& child = value[i];
            WriteCommentBeforeValue(child);
            if (hasChildValues) {
                WriteWithIndent(childValues[i]);
            } else {
                // Indented first, so that a nested container finds the trailing space and opens on
                // this line.
                WriteIndent();
                WriteValue(child);
            }
            if (i + 1 < size) {
                m_document += ',';
            }
            WriteCommentAfterValueOnSameLine(child);
        }
        Unindent();
        WriteWithIndent("]");
    }

    // An array goes on one line when it is short, holds no non-empty container and no comment;
    // the child texts measured for that are kept for writing.
    bool IsMultilineArray(const Json::Value& value) {
        const Json::ArrayIndex size = value.size();
        // Each element takes at least three characters, one of its own and two for the separator:
        // 25 elements give 75 and are split without measuring, 24 give 72 and are measured.
        bool multiline = static_cast<std::size_t>(size) * 3 >= kRightMargin;
        m_childValues.clear();
        for (Json::ArrayIndex i = 0; i < size && !multiline; ++i) {
            const Json::Value& child = value[i];
            // Non-empty containers are ruled out before measuring, so every child measured below
            // is a single PushValue and m_childValues[i] belongs to element i.
            multiline = (child.isArray() || child.isObject()) && !child.empty();
        }
        if (!multiline) {
            m_childValues.reserve(size);
            m_addChildValues = true;
            // Four characters for "[ " and " ]" and two for each ", ": [1,2,3] gives 4 + 4 + 3 =
            // 11, the length of "[ 1, 2, 3 ]". The size is at least 1 here, since the caller
            // handles empty arrays. The indent and a member name in front are not counted.
            std::size_t lineLength = 4 + (static_cast<std::size_t>(size) - 1) * 2;
            for (Json::ArrayIndex i = 0; i < size; ++i) {
                // Measuring goes on after a comment is found, because the caller needs the text of
                // every child to write the split array.
                if (HasComment(value[i])) {
                    multiline = true;
                }
                WriteValue(value[i]);
                // Counts bytes, so non-ASCII text reaches the margin with fewer characters.
                lineLength += m_childValues[i].size();
            }
            m_addChildValues = false;
            multiline = multiline || lineLength >= kRightMargin;
        }
        return multiline;
    }

    static bool HasComment(const Json::Value& value) {
        return value.hasComment(Json::commentBefore) ||
               value.hasComment(Json::commentAfterOnSameLine) ||
               value.hasComment(Json::commentAfter);
    }

    // While an array is being measured the text goes to the side list and the document stays
    // untouched.
    void PushValue(const std::string& text) {
        if (m_addChildValues) {
            m_childValues.push_back(text);
        } else {
            m_document += text;
        }
    }

    // Starts a new line only when one is needed: nothing is added after a space, only the indent
    // after a line break, and both after other text. An empty document gets no leading line break.
    void WriteIndent() {
        if (!m_document.empty()) {
            const char last = m_document.back();
            if (last == ' ') {
                return;  // already indented
            }
            if (last != '\n') {
                m_document += '\n';
            }
        }
        m_document += m_indent;
    }

    void WriteWithIndent(const std::string& text) {
        WriteIndent();
        m_document += text;
    }

    void Indent() { m_indent.append(kIndentSize, ' '); }
    // Has to match an earlier Indent; on an empty indent the subtraction would wrap around.
    void Unindent() { m_indent.resize(m_indent.size() - kIndentSize); }

    void WriteCommentBeforeValue(const Json::Value& value) {
        if (!value.hasComment(Json::commentBefore)) {
            return;
        }
        m_document += '\n';
        WriteIndent();
        const std::string comment = value.getComment(Json::commentBefore);
        for (std::size_t i = 0; i < comment.size(); ++i) {
            m_document += comment[i];
            // Consecutive comment lines that start with '/' are indented again, while the inner
            // lines of a block comment keep their own spacing.
            if (comment[i] == '\n' && i + 1 < comment.size() && comment[i + 1] == '/') {
                WriteIndent();
            }
        }
        m_document += '\n';
    }

    void WriteCommentAfterValueOnSameLine(const Json::Value& value) {
        if (value.hasComment(Json::commentAfterOnSameLine)) {
            m_document += ' ';
            m_document += value.getComment(Json::commentAfterOnSameLine);
        }
        // This comment gets lines of its own, so whatever is written next starts on a fresh line.
        if (value.hasComment(Json::commentAfter)) {
            m_document += '\n';
            m_document += value.getComment(Json::commentAfter);
            m_document += '\n';
        }
    }

    std::string m_document;
    std::string m_indent;
    std::vector<std::string> m_childValues;
    bool m_addChildValues = false;
};

}  // namespace

// Escapes the quote, the backslash and control characters below 0x20; other bytes, 0x7F and UTF-8
// sequences included, are copied unchanged.
std::string QuotedJsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\b':
                quoted += "\\b";
                break;
            case '\f':
                quoted += "\\f";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default: {
                // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a
                // control character without this cast.
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20) {
                    quoted += "\\u00";
                    quoted += kHex[byte >> 4];
                    quoted += kHex[byte & 0x0F];
                } else {
                    quoted += c;
                }
            }
        }
    }
    quoted += '"';
    return quoted;
}

std::string StyledJsonText(const Json::Value& value) {
    return StyledTextBuilder().Build(value);
}

}  // namespace profile
