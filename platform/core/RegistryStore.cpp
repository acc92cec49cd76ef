#include "RegistryStore.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "AtomicWrite.h"
#include "FileSet.h"
#include "KnownFolders.h"
#include "RtText.h"

namespace kvr::reg {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Header = "KVR3D REGISTRY 1";

struct Value {
    std::string name;
    Data data;
};

struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> subkeys;

    Key* child(std::string_view n) const {
        for (const auto& k : subkeys)
            if (kvr::rt::equalsNoCase(k->name, n)) return k.get();
        return nullptr;
    }
    Key* ensureChild(std::string_view n) {
        if (Key* k = child(n)) return k;
        subkeys.push_back(std::make_unique<Key>());
        subkeys.back()->name = std::string(n);
        return subkeys.back().get();
    }
    Value* value(std::string_view n) {
        for (Value& v : values)
            if (kvr::rt::equalsNoCase(v.name, n)) return &v;
        return nullptr;
    }
};

std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        const size_t sep = path.find('\\', pos);
        const std::string_view part = path.substr(pos, sep == std::string_view::npos ? std::string_view::npos : sep - pos);
        if (!part.empty()) parts.emplace_back(part);
        if (sep == std::string_view::npos) break;
        pos = sep + 1;
    }
    return parts;
}

bool validComponent(std::string_view c) {
    for (unsigned char ch : c)
        if (ch < 0x20 || ch == 0x7F) return false;
    return c.size() <= 255;
}

// ---- the text form ------------------------------------------------------

const char* hexDigits = "0123456789abcdef";

std::string quote(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string hexList(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ',';
        const auto c = static_cast<unsigned char>(bytes[i]);
        out += hexDigits[c >> 4];
        out += hexDigits[c & 15];
    }
    return out;
}

bool isPlainText(const std::string& b) { return !b.empty() && b.find('\0') == b.size() - 1; }

std::string dataText(const Data& d) {
    if (d.type == REG_SZ && isPlainText(d.bytes)) return quote(std::string_view(d.bytes).substr(0, d.bytes.size() - 1));
    if (d.type == REG_EXPAND_SZ && isPlainText(d.bytes))
        return "expand:" + quote(std::string_view(d.bytes).substr(0, d.bytes.size() - 1));
    if (d.type == REG_DWORD && d.bytes.size() == 4) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(d.bytes[static_cast<size_t>(i)]);
        std::string out = "dword:";
        for (int shift = 28; shift >= 0; shift -= 4) out += hexDigits[(v >> shift) & 15];
        return out;
    }
    if (d.type == REG_BINARY) return "hex:" + hexList(d.bytes);
    return "hex(" + std::to_string(d.type) + "):" + hexList(d.bytes);
}

void writeKey(const Key& k, const std::string& path, bool isRoot, std::string& out) {
    // A key without values is implied by its subkeys; a leaf key is always written.
    if (!k.values.empty() || (!isRoot && k.subkeys.empty())) {
        out += "[" + path + "]\n";
        for (const Value& v : k.values)
            out += (v.name.empty() ? std::string("@") : quote(v.name)) + "=" + dataText(v.data) + "\n";
    }
    for (const auto& sub : k.subkeys) writeKey(*sub, isRoot ? sub->name : path + "\\" + sub->name, false, out);
}

class Parser {
public:
    explicit Parser(std::string_view line) : s_(line) {}

    bool quoted(std::string& out) {
        if (!eat('"')) return false;
        out.clear();
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            if (e == '\\' || e == '"') {
                out += e;
            } else if (e == 'x') {
                int hi, lo;
                if (i_ + 2 > s_.size() || (hi = hex(s_[i_])) < 0 || (lo = hex(s_[i_ + 1])) < 0) return false;
                out += static_cast<char>(hi << 4 | lo);
                i_ += 2;
            } else {
                return false;
            }
        }
        return false;
    }

    bool hexBytes(std::string& out) {
        out.clear();
        if (atEnd()) return true;
        for (;;) {
            int hi, lo;
            if (i_ + 2 > s_.size() || (hi = hex(s_[i_])) < 0 || (lo = hex(s_[i_ + 1])) < 0) return false;
            out += static_cast<char>(hi << 4 | lo);
            i_ += 2;
            if (atEnd()) return true;
            if (!eat(',')) return false;
        }
    }

    bool number(uint32_t& v, int base, size_t maxDigits) {
        v = 0;
        size_t n = 0;
        while (i_ < s_.size() && n < maxDigits) {
            const int d = base == 16 ? hex(s_[i_]) : (s_[i_] >= '0' && s_[i_] <= '9' ? s_[i_] - '0' : -1);
            if (d < 0) break;
            v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
            ++i_;
            ++n;
        }
        return n > 0;
    }

    bool eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool eat(std::string_view w) {
        if (s_.substr(i_, w.size()) == w) {
            i_ += w.size();
            return true;
        }
        return false;
    }
    bool atEnd() const { return i_ == s_.size(); }

private:
    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    std::string_view s_;
    size_t i_ = 0;
};

bool parseValueLine(std::string_view line, Value& v) {
    Parser p(line);
    if (p.eat('@')) v.name.clear();
    else if (!p.quoted(v.name)) return false;
    if (!p.eat('=')) return false;
    std::string text;
    if (p.quoted(text)) {
        v.data = {REG_SZ, text + '\0'};
    } else if (p.eat("expand:")) {
        if (!p.quoted(text)) return false;
        v.data = {REG_EXPAND_SZ, text + '\0'};
    } else if (p.eat("dword:")) {
        uint32_t n;
        if (!p.number(n, 16, 8)) return false;
        std::string b(4, '\0');
        for (size_t i = 0; i < 4; ++i) b[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        v.data = {REG_DWORD, b};
    } else if (p.eat("hex:")) {
        if (!p.hexBytes(text)) return false;
        v.data = {REG_BINARY, text};
    } else if (p.eat("hex(")) {
        uint32_t type;
        if (!p.number(type, 10, 10) || !p.eat("):") || !p.hexBytes(text)) return false;
        v.data = {type, text};
    } else {
        return false;
    }
    return p.atEnd();
}

bool parseStore(std::string_view bytes, Key& root) {
    bool sawHeader = false;
    Key* current = nullptr;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        if (nl == std::string_view::npos) nl = bytes.size();
        std::string_view line = bytes.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == ';') continue;
        if (!sawHeader) {
            if (line != Header) return false;
            sawHeader = true;
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']') return false;
            current = &root;
            for (const std::string& c : components(line.substr(1, line.size() - 2))) current = current->ensureChild(c);
            continue;
        }
        Value v;
        if (!current || !parseValueLine(line, v)) return false;
        if (Value* old = current->value(v.name)) *old = std::move(v);
        else current->values.push_back(std::move(v));
    }
    return true;
}

// ---- one root, loaded for one call --------------------------------------

struct Store {
    fs::path file;
    Key root;
    bool corrupt = false;     // the file could not be parsed: reads as empty
    bool unreadable = false;  // the file exists but cannot be read: never written over
    std::string original;

    long load(uint32_t rootKey) {
        file = storeFile(rootKey);
        if (file.empty()) return ERROR_INVALID_HANDLE;
        const int err = kvr::io::readWholeFile(file, original);
        if (err == ENOENT) return ERROR_SUCCESS;
        if (err) {
            unreadable = true;
            return ERROR_SUCCESS;
        }
        if (!parseStore(original, root)) {
            corrupt = true;
            root = Key{};
        }
        return ERROR_SUCCESS;
    }

    long save() {
        if (unreadable) return ERROR_WRITE_FAULT;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        std::string out = std::string(Header) + "\n";
        writeKey(root, "", true, out);
        if (!corrupt) return kvr::io::replaceFileContents(file, out) == 0 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
        // A damaged store is kept as ".corrupt" in the same commit that
        // replaces it: both new or both as they were.
        fs::path aside = file;
        aside += ".corrupt";
        kvr::io::FileSet set;
        if (set.stageBytes(aside, original) != 0 || set.stageBytes(file, out) != 0) return ERROR_WRITE_FAULT;
        if (!set.commit().committed) return ERROR_WRITE_FAULT;
        corrupt = false;
        return ERROR_SUCCESS;
    }

    Key* find(std::string_view path) {
        Key* k = &root;
        for (const std::string& c : components(path))
            if (!(k = k->child(c))) return nullptr;
        return k;
    }
};

}  // namespace

fs::path storeFile(uint32_t root) {
    switch (root) {
    case HKEY_LOCAL_MACHINE: return kvr::folders::configDir() / "HKEY_LOCAL_MACHINE.reg";
    case HKEY_CURRENT_USER: return kvr::folders::configDir() / "HKEY_CURRENT_USER.reg";
    default: return {};
    }
}

bool keyExists(uint32_t root, std::string_view keyPath) {
    Store s;
    return s.load(root) == ERROR_SUCCESS && s.find(keyPath) != nullptr;
}

long createKey(uint32_t root, std::string_view keyPath) {
    Store s;
    if (long rc = s.load(root)) return rc;
    if (s.find(keyPath)) return ERROR_SUCCESS;
    Key* k = &s.root;
    for (const std::string& c : components(keyPath)) {
        if (!validComponent(c)) return ERROR_INVALID_PARAMETER;
        k = k->ensureChild(c);
    }
    return s.save();
}

long queryValue(uint32_t root, std::string_view keyPath, std::string_view name, Data& out) {
    Store s;
    if (long rc = s.load(root)) return rc;
    Key* k = s.find(keyPath);
    if (!k) return ERROR_FILE_NOT_FOUND;
    const Value* v = k->value(name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    out = v->data;
    return ERROR_SUCCESS;
}

long setValue(uint32_t root, std::string_view keyPath, std::string_view name, uint32_t type, std::string_view bytes) {
    Store s;
    if (long rc = s.load(root)) return rc;
    Key* k = s.find(keyPath);
    if (!k) return ERROR_FILE_NOT_FOUND;
    Data d{type, std::string(bytes)};
    if (Value* v = k->value(name)) v->data = std::move(d);
    else k->values.push_back(Value{std::string(name), std::move(d)});
    return s.save();
}

long setValues(uint32_t root, std::string_view keyPath, const std::vector<std::pair<std::string, Data>>& values) {
    Store s;
    if (long rc = s.load(root)) return rc;
    bool changed = false;
    Key* k = s.find(keyPath);
    if (!k) {
        k = &s.root;
        for (const std::string& c : components(keyPath)) {
            if (!validComponent(c)) return ERROR_INVALID_PARAMETER;
            k = k->ensureChild(c);
        }
        changed = true;
    }
    for (const auto& [name, data] : values) {
        if (Value* v = k->value(name)) {
            if (v->data.type == data.type && v->data.bytes == data.bytes) continue;
            v->data = data;
        } else {
            k->values.push_back(Value{name, data});
        }
        changed = true;
    }
    return changed ? s.save() : ERROR_SUCCESS;
}

long deleteValue(uint32_t root, std::string_view keyPath, std::string_view name) {
    Store s;
    if (long rc = s.load(root)) return rc;
    Key* k = s.find(keyPath);
    if (!k) return ERROR_FILE_NOT_FOUND;
    const auto it = std::find_if(k->values.begin(), k->values.end(),
                                 [&](const Value& v) { return kvr::rt::equalsNoCase(v.name, name); });
    if (it == k->values.end()) return ERROR_FILE_NOT_FOUND;
    k->values.erase(it);
    return s.save();
}

long deleteKey(uint32_t root, std::string_view keyPath) {
    Store s;
    if (long rc = s.load(root)) return rc;
    const auto parts = components(keyPath);
    if (parts.empty()) return ERROR_ACCESS_DENIED;
    Key* parent = &s.root;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (!(parent = parent->child(parts[i]))) return ERROR_FILE_NOT_FOUND;
    const auto it = std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                                 [&](const auto& k) { return kvr::rt::equalsNoCase(k->name, parts.back()); });
    if (it == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
    if (!(*it)->subkeys.empty()) return ERROR_ACCESS_DENIED;
    parent->subkeys.erase(it);
    return s.save();
}

long enumValueNames(uint32_t root, std::string_view keyPath, std::vector<std::string>& names) {
    names.clear();
    Store s;
    if (long rc = s.load(root)) return rc;
    Key* k = s.find(keyPath);
    if (!k) return ERROR_FILE_NOT_FOUND;
    for (const Value& v : k->values) names.push_back(v.name);
    return ERROR_SUCCESS;
}

long enumSubkeyNames(uint32_t root, std::string_view keyPath, std::vector<std::string>& names) {
    names.clear();
    Store s;
    if (long rc = s.load(root)) return rc;
    Key* k = s.find(keyPath);
    if (!k) return ERROR_FILE_NOT_FOUND;
    for (const auto& sub : k->subkeys) names.push_back(sub->name);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return kvr::rt::compareNoCase(a, b) < 0; });
    return ERROR_SUCCESS;
}

}  // namespace kvr::reg
