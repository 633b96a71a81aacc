/*
 * Reads gettext PO text line by line into hash maps that answer translation lookups. parse gathers
 * one Entry at a time; a blank line, a comment or keyword after a complete entry, or the end of
 * the text closes it through the finish lambda, which checks it, stores it and clears the state.
 * Plural entries wait in a list until the end, because the header's rule decides how many forms
 * they need. Texts with a context share a map with plain ones under a joined key. load feeds a
 * file's bytes to parse, and the find methods return views into strings the catalog owns.
 */
#include "platform/text/po_catalog.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

namespace khv::platform {
namespace {

// Decodes each sequence to a code point so that its range can be tested. Bytes C0 80 decode to 0,
// which fits in one byte, so they are refused as overlong; ED A0 80 decode to U+D800, a surrogate.
// A stray continuation byte matches no lead pattern and fails.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence is cut off by the end of the text. The check also keeps s[i + k] below in
        // bounds.
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Leaves out '\n', because parse and header_field cut their lines there before they trim.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one quoted C string that makes up the whole of `s` (surrounding blanks allowed).
std::optional<std::string> decode_quoted(std::string_view s, std::string& fault) {
    s = trim(s);
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
        fault = "expected a quoted string";
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            fault = "unescaped quote inside a string";
            return std::nullopt;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // The final quote belongs to the escape, as in "a\", so the string has no real end.
        if (i + 2 >= s.size()) {
            fault = "string ends in a backslash";
            return std::nullopt;
        }
        const char e = s[++i];
        switch (e) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'v':
                out.push_back('\v');
                break;
            case '"':
                out.push_back('"');
                break;
            case '\'':
                out.push_back('\'');
                break;
            case '?':
                out.push_back('?');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case 'x': {
                // Takes at most two digits, so the value fits a byte: "\x41B" gives "A" and then a
                // plain "B". An escape yields a byte, not a character; \xC3\xA9 together make one,
                // so UTF-8 can't be checked here.
                int value = 0, digits = 0;
                while (i + 2 < s.size() && digits < 2 && hex_value(s[i + 1]) >= 0) {
                    value = value * 16 + hex_value(s[++i]);
                    ++digits;
                }
                if (digits == 0) {
                    fault = "\\x without hex digits";
                    return std::nullopt;
                }
                out.push_back(static_cast<char>(value));
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0', digits = 1;
                    while (i + 2 < s.size() && digits < 3 && s[i + 1] >= '0' && s[i + 1] <= '7') {
                        value = value * 8 + (s[++i] - '0');
                        ++digits;
                    }
                    // Three octal digits can reach 511: \377 is 255 and fits, \400 is 256 and is
                    // refused.
                    if (value > 0xFF) {
                        fault = "octal escape out of range";
                        return std::nullopt;
                    }
                    out.push_back(static_cast<char>(value));
                } else {
                    fault = std::string("unknown escape \\") + e;
                    return std::nullopt;
                }
        }
    }
    return out;
}

// What has been read of the entry in progress. A plain msgstr goes into strs under index 0, just
// as msgstr[0] does. The context is optional because an empty msgctxt differs from none.
struct Entry {
    bool fuzzy = false;
    bool has_id = false;
    bool has_str = false;
    std::optional<std::string> context;
    std::string id;
    std::optional<std::string> plural;
    std::map<int, std::string> strs;
};

// The value of a "Name: value" line of the header.
std::optional<std::string_view> header_field(std::string_view header, std::string_view name) {
    // Callers pass the name with its colon. The match is case-sensitive and the first matching
    // line wins.
    std::size_t pos = 0;
    while (pos < header.size()) {
        std::size_t end = header.find('\n', pos);
        if (end == std::string_view::npos) end = header.size();
        const std::string_view line = trim(header.substr(pos, end - pos));
        if (line.substr(0, name.size()) == name) return trim(line.substr(name.size()));
        pos = end + 1;
    }
    return std::nullopt;
}

// Serves both storing and looking up, so the two can't drift apart. An empty context still puts
// the separator in front, which keeps its key distinct from the plain text's.
std::string context_key(std::string_view context, std::string_view source) {
    std::string key(context);
    key.push_back('\x04');  // gettext's own separator between context and source text
    key.append(source);
    return key;
}

}  // namespace

std::optional<PoCatalog> PoCatalog::parse(std::string_view text, std::string* error) {
    PoCatalog catalog;
    if (text.size() > MAX_FILE_BYTES) {
        if (error) *error = "catalog larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return std::nullopt;
    }
    // A byte order mark would otherwise stick to the start of the first line and hide its keyword
    // or '#'.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    Entry entry;
    // Plural entries in file order, held back until the rule is known; the header need not come
    // first.
    std::vector<std::pair<std::string, std::vector<std::string>>> plurals;
    // Which string a continuation line extends.
    std::string* target = nullptr;
    int line_number = 0;
    std::string fault;

    // Names the line being read when the fault shows. For an entry that finish rejects, that is
    // the line that closed it, not the one holding the bad string.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(line_number) + ": " + why;
        return std::nullopt;
    };
    // Closes the entry in progress and makes room for the next. Without a msgid there is nothing
    // to check or store, so several blank lines in a row are fine. On false, fault holds the
    // reason and the caller ends the parse.
    auto finish = [&]() -> bool {
        if (entry.has_id && !entry.has_str) {
            fault = "entry without msgstr";
            return false;
        }
        if (entry.has_id) {
            // Checked on the joined, decoded text, since a character's bytes may be spread over
            // several escapes or lines. Fuzzy entries are checked too, so a bad one fails the
            // whole catalog.
            for (const auto& [index, s] : entry.strs) {
                if (!valid_utf8(s)) {
                    fault = "translation is not UTF-8";
                    return false;
                }
            }
            if (!valid_utf8(entry.id) || (entry.context && !valid_utf8(*entry.context))) {
                fault = "source text is not UTF-8";
                return false;
            }
            const auto first = entry.strs.find(0);
            // The fuzzy flag isn't looked at for the header, so a fuzzy one still sets the
            // language and the rule. With a msgctxt, an empty msgid is an ordinary entry.
            if (entry.id.empty() && !entry.context) {
                // The header: the language and the plural rule are of interest.
                if (first != entry.strs.end()) {
                    if (auto language = header_field(first->second, "Language:")) {
                        catalog._language = std::string(*language);
                    }
                    if (auto plural = header_field(first->second, "Plural-Forms:")) {
                        auto rule = PluralRule::parse(*plural, &fault);
                        if (!rule) return false;
                        catalog._plural_rule = std::move(*rule);
                    }
                }
            } else if (entry.plural) {
                // Forms are checked against the rule once the whole catalog (and its header) is read.
                if (!entry.fuzzy && !entry.context) {
                    // Walks up from index 0 until one is missing. With msgstr[0] and msgstr[2] it
                    // gathers one form out of two, the sizes differ, and the entry is dropped.
                    std::vector<std::string> forms;
                    for (int i = 0; entry.strs.count(i); ++i) forms.push_back(entry.strs[i]);
                    if (forms.size() == entry.strs.size()) plurals.emplace_back(entry.id, std::move(forms));
                }
            } else if (!entry.fuzzy && first != entry.strs.end() && !first->second.empty()) {
                std::string key = entry.context ? context_key(*entry.context, entry.id) : entry.id;
                // try_emplace keeps the first of several entries with the same key.
                catalog._entries.try_emplace(std::move(key), first->second);
            }
        }
        // target points into entry, so both are reset together; a quoted line that comes next is
        // then refused as outside an entry.
        entry = Entry{};
        target = nullptr;
        return true;
    };

    std::size_t pos = 0;
    // The "<=" lets an empty text, or the empty piece after a final newline, through once as a
    // blank line.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view body = trim(line);

        if (body.empty()) {
            if (!finish()) return fail(fault);
            if (end == text.size()) break;
            continue;
        }
        if (body.front() == '#') {
            if (body.substr(0, 2) == "#~") continue;  // obsolete entry
            // A comment after a complete entry starts the next one.
            if (entry.has_str && !finish()) return fail(fault);
            // A complete entry has been closed by now, so the flag can't land on the one before
            // the comment. "#, c-format, fuzzy" splits at the commas into "c-format" and "fuzzy".
            if (body.substr(0, 2) == "#,") {
                std::string_view flags = body.substr(2);
                std::size_t f = 0;
                while (f < flags.size()) {
                    std::size_t comma = flags.find(',', f);
                    if (comma == std::string_view::npos) comma = flags.size();
                    if (trim(flags.substr(f, comma - f)) == "fuzzy") entry.fuzzy = true;
                    f = comma + 1;
                }
            }
            continue;
        }
        // A long text often starts as msgid "" with its pieces on the lines below. Each piece is
        // decoded by itself, so an escape can't run across lines.
        if (body.front() == '"') {
            if (!target) return fail("string outside an entry");
            auto piece = decode_quoted(body, fault);
            if (!piece) return fail(fault);
            target->append(*piece);
            continue;
        }

        // The keyword ends at a blank or a quote, so msgid"x" reads like msgid "x". The string is
        // decoded before the keyword is examined, so a line with both wrong reports the string.
        std::size_t word_end = 0;
        while (word_end < body.size() && !is_space(body[word_end]) && body[word_end] != '"') ++word_end;
        const std::string_view keyword = body.substr(0, word_end);
        auto value = decode_quoted(body.substr(word_end), fault);
        if (!value) return fail(fault);

        if (keyword == "msgctxt") {
            // finish has to run before the assignment, since it clears entry. A msgctxt that
            // follows a msgid without msgstr fails there as "entry without msgstr".
            if ((entry.has_str || entry.has_id) && !finish()) return fail(fault);
            if (entry.context) return fail("second msgctxt in one entry");
            entry.context = std::move(*value);
            target = &*entry.context;
        } else if (keyword == "msgid") {
            // Closes a complete entry, so entries need no blank line between them.
            if (entry.has_str && !finish()) return fail(fault);
            if (entry.has_id) return fail("second msgid in one entry");
            entry.has_id = true;
            entry.id = std::move(*value);
            target = &entry.id;
        } else if (keyword == "msgid_plural") {
            // Must stand between msgid and the first msgstr, because entry.plural decides below
            // which spelling of msgstr is accepted.
            if (!entry.has_id || entry.has_str || entry.plural) return fail("misplaced msgid_plural");
            entry.plural = std::move(*value);
            target = &*entry.plural;
        } else if (keyword.substr(0, 6) == "msgstr") {
            if (!entry.has_id) return fail("msgstr without msgid");
            int index = 0;
            if (keyword.size() > 6) {
                // "msgstr[0]" has 9 characters and "msgstr[999]" has 11, so the index has one to
                // three digits and can't overflow.
                if (keyword[6] != '[' || keyword.back() != ']' || keyword.size() < 9 || keyword.size() > 11) {
                    return fail("bad msgstr index");
                }
                index = 0;
                for (std::size_t k = 7; k + 1 < keyword.size(); ++k) {
                    if (keyword[k] < '0' || keyword[k] > '9') return fail("bad msgstr index");
                    index = index * 10 + (keyword[k] - '0');
                }
                if (!entry.plural) return fail("indexed msgstr without msgid_plural");
            } else if (entry.plural) {
                return fail("plural entry needs msgstr[N]");
            }
            // Indices are compared as numbers, so msgstr[0] and msgstr[00] clash.
            if (entry.strs.count(index)) return fail("repeated msgstr");
            entry.has_str = true;
            // A std::map element stays in place when others are added, so the pointer holds until
            // finish replaces entry.
            target = &(entry.strs[index] = std::move(*value));
        } else {
            return fail("unknown keyword '" + std::string(keyword) + "'");
        }
        if (end == text.size()) break;
    }
    // The last entry may have no blank line after it. If one did close it, there is nothing left
    // to store.
    if (!finish()) return fail(fault);
    // A plural entry counts only with every form its catalog's rule can pick, none of them empty; its
    // first form also answers a plain lookup of the singular text.
    const std::size_t needed = static_cast<std::size_t>(catalog._plural_rule.forms());
    for (auto& [id, forms] : plurals) {
        if (forms.size() < needed) continue;
        // Surplus forms go before the test for empty ones, so with two forms needed an empty
        // msgstr[2] doesn't matter. Each stored list then has exactly forms() strings, which
        // find_plural relies on.
        forms.resize(needed);
        if (std::any_of(forms.begin(), forms.end(), [](const std::string& f) { return f.empty(); })) continue;
        // Has to come before the list is moved away below. A plain entry with the same msgid is
        // already in the map and wins, wherever it stood in the file.
        catalog._entries.try_emplace(id, forms.front());
        catalog._plurals.try_emplace(std::move(id), std::move(forms));
    }
    return catalog;
}

std::optional<PoCatalog> PoCatalog::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::string text;
    std::vector<char> buffer(64 * 1024);
    // The last read usually comes up short and sets the stream's fail bit, but gcount still tells
    // how much arrived. Testing the size after each block stops an oversized file at most one 64
    // KiB block past the limit.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > MAX_FILE_BYTES) {
            if (error) *error = path + ": larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
            return std::nullopt;
        }
    }
    // The loop also ends at the normal end of the file, so bad() is what marks a read error.
    if (in.bad()) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::string why;
    auto catalog = parse(text, &why);
    if (!catalog && error) *error = path + ": " + why;
    return catalog;
}

// Searches by view without building a string, as the map's hash and comparison are transparent.
// The result points into the catalog and must not outlive it.
std::optional<std::string_view> PoCatalog::find(std::string_view source) const {
    const auto it = _entries.find(source);
    if (it == _entries.end()) return std::nullopt;
    return std::string_view(it->second);
}

// The joined key is a temporary for the search; the returned view refers to the stored
// translation.
std::optional<std::string_view> PoCatalog::find(std::string_view context, std::string_view source) const {
    const auto it = _entries.find(context_key(context, source));
    if (it == _entries.end()) return std::nullopt;
    return std::string_view(it->second);
}

}  // namespace khv::platform

namespace khv::platform {

// The subscript stays in range because parse cuts each stored list to forms() strings and index()
// answers below that number.
std::optional<std::string_view> PoCatalog::find_plural(std::string_view source, std::uint64_t n) const {
    const auto it = _plurals.find(source);
    if (it == _plurals.end()) return std::nullopt;
    return std::string_view(it->second[static_cast<std::size_t>(_plural_rule.index(n))]);
}

const std::vector<std::string>& PoCatalog::plural_forms(std::string_view source) const {
    // Static because the method returns a reference, and a plain local vector would be gone before
    // the caller could read it.
    static const std::vector<std::string> none;
    const auto it = _plurals.find(source);
    return it == _plurals.end() ? none : it->second;
}

}  // namespace khv::platform
