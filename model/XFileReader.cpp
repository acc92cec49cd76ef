#include "XFileReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>

#include "D3DXMath.h"
#include "PathLayer.h"
#include "RtError.h"
#include "RtFile.h"

namespace {

[[noreturn]] void bad() { d3dRaise(D3DXERR_INVALIDDATA); }

// The file's own reason, with the line it was found on.
[[noreturn]] void bad(const std::string& why, int32_t line) {
    kvr::rt::raise(D3DXERR_INVALIDDATA, "The .x file " + why + " (line " + std::to_string(line) + ").", line);
}

// Frames and objects inside one another; real files nest a handful of levels.
constexpr int MaxNesting = 64;

struct Token {
    enum Kind { Name, Number, String, Open, Close, End } kind = End;
    std::string text;
    int32_t line = 0;
};

// Splits the body of a text .x file into names, numbers, strings and braces;
// commas and semicolons only separate, comments and GUIDs are dropped.
std::vector<Token> tokenize(const std::string& s, size_t from) {
    std::vector<Token> out;
    size_t i = from;
    const size_t n = s.size();
    int32_t line = 1 + int32_t(std::count(s.begin(), s.begin() + std::min(from, n), '\n'));
    const auto push = [&](Token::Kind kind, std::string text) { out.push_back({kind, std::move(text), line}); };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';') {
            ++i;
        } else if (c == '#' || (c == '/' && i + 1 < n && s[i + 1] == '/')) {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '<') {
            while (i < n && s[i] != '>') line += s[i++] == '\n';
            ++i;
        } else if (c == '{') {
            push(Token::Open, "{");
            ++i;
        } else if (c == '}') {
            push(Token::Close, "}");
            ++i;
        } else if (c == '"') {
            const size_t end = s.find('"', i + 1);
            if (end == std::string::npos) bad();
            push(Token::String, s.substr(i + 1, end - i - 1));
            line += int32_t(std::count(s.begin() + i, s.begin() + end, '\n'));
            i = end + 1;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            size_t j = i + 1;
            while (j < n && ((s[j] >= '0' && s[j] <= '9') || s[j] == '.' || s[j] == 'e' || s[j] == 'E' ||
                             s[j] == '-' || s[j] == '+'))
                ++j;
            push(Token::Number, s.substr(i, j - i));
            i = j;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            size_t j = i + 1;
            while (j < n && ((s[j] >= 'A' && s[j] <= 'Z') || (s[j] >= 'a' && s[j] <= 'z') ||
                             (s[j] >= '0' && s[j] <= '9') || s[j] == '_' || s[j] == '-' || s[j] == '.'))
                ++j;
            push(Token::Name, s.substr(i, j - i));
            i = j;
        } else {
            bad();
        }
    }
    push(Token::End, "");
    return out;
}

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    XFileMesh run() {
        while (peek().kind != Token::End) {
            if (peek().kind != Token::Name) bad();
            object(D3DXMatrixIdentity());
        }
        if (out_.indices.empty()) bad();
        return std::move(out_);
    }

private:
    const Token& peek(size_t ahead = 0) const { return t_[std::min(p_ + ahead, t_.size() - 1)]; }
    Token next() {
        if (peek().kind == Token::End) bad();
        return t_[p_++];
    }
    void expect(Token::Kind kind) {
        if (next().kind != kind) bad();
    }
    double number() {
        const Token tok = next();
        if (tok.kind != Token::Number) bad();
        double v = 0;
        const char* b = tok.text.data();
        if (*b == '+') ++b;
        const auto r = std::from_chars(b, tok.text.data() + tok.text.size(), v);
        if (r.ec != std::errc()) bad();
        return v;
    }
    uint32_t count() {
        const double v = number();
        if (v < 0 || v > 1e8 || v != std::floor(v)) bad();
        return uint32_t(v);
    }
    // A count of things that take at least `tokensEach` tokens each: refused
    // when the rest of the file cannot hold that many, so nothing is sized
    // beyond what the file can fill.
    uint32_t count(size_t tokensEach, const char* what) {
        const int32_t line = peek().line;
        const uint32_t n = count();
        const size_t left = t_.size() - 1 - p_;
        if (size_t(n) * tokensEach > left)
            bad("declares " + std::to_string(n) + " " + what + ", more than the rest of the file holds", line);
        return n;
    }
    void skipBody() {
        int depth = 1;
        while (depth > 0) {
            const Token tok = next();
            if (tok.kind == Token::Open) ++depth;
            if (tok.kind == Token::Close) --depth;
        }
    }
    // At a type name: its optional instance name and the opening brace.
    std::string header() {
        std::string name;
        if (peek().kind == Token::Name) name = next().text;
        expect(Token::Open);
        return name;
    }

    void object(const D3DMATRIX& transform) {
        const Token type = next();
        const std::string name = header();
        if (type.text == "Frame") {
            if (++depth_ > MaxNesting)
                bad("is too deeply nested: more than " + std::to_string(MaxNesting) + " frames inside one another",
                    type.line);
            frame(transform);
            --depth_;
        } else if (type.text == "Mesh") {
            mesh(transform);
        } else if (type.text == "Material") {
            named_[name] = material();
        } else {
            skipBody();  // templates and everything else
        }
    }

    void frame(const D3DMATRIX& parent) {
        D3DMATRIX transform = parent;
        while (peek().kind != Token::Close) {
            if (peek().kind == Token::Open) {  // a reference to a named object
                next();
                skipBody();
                continue;
            }
            if (peek().kind != Token::Name) bad();
            if (peek().text == "FrameTransformMatrix") {
                next();
                header();
                D3DMATRIX local;
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c) local.m[r][c] = float(number());
                expect(Token::Close);
                transform = D3DXMatrixMultiply(local, parent);
            } else {
                object(transform);
            }
        }
        expect(Token::Close);
    }

    XFileMaterial material() {
        XFileMaterial m;
        auto& d = m.material;
        d.Diffuse = {float(number()), float(number()), float(number()), float(number())};
        d.Power = float(number());
        d.Specular = {float(number()), float(number()), float(number()), 1.0f};
        d.Emissive = {float(number()), float(number()), float(number()), 1.0f};
        while (peek().kind != Token::Close) {
            if (peek().kind == Token::Name && peek().text == "TextureFilename") {
                next();
                header();
                const Token file = next();
                if (file.kind != Token::String) bad();
                m.textureFilename = file.text;
                expect(Token::Close);
            } else if (peek().kind == Token::Name) {
                next();
                header();
                skipBody();
            } else if (peek().kind == Token::Open) {
                next();
                skipBody();
            } else {
                bad();
            }
        }
        expect(Token::Close);
        return m;
    }

    void mesh(const D3DMATRIX& transform) {
        const uint32_t nv = count(3, "positions");
        std::vector<D3DVECTOR> positions(nv);
        for (auto& v : positions) v = {float(number()), float(number()), float(number())};
        const uint32_t nf = count(4, "faces");
        std::vector<std::vector<uint32_t>> faces(nf);
        for (auto& f : faces) {
            const uint32_t k = count(1, "corners");
            if (k < 3) bad();
            f.resize(k);
            for (auto& i : f) {
                i = count();
                if (i >= nv) bad();
            }
        }
        std::vector<D3DVECTOR> normals;
        std::vector<std::vector<uint32_t>> normalFaces;
        std::vector<std::array<float, 2>> uv;
        std::vector<XFileMaterial> materials;
        std::vector<uint32_t> faceMaterial;
        while (peek().kind != Token::Close) {
            if (peek().kind == Token::Open) {
                next();
                skipBody();
                continue;
            }
            if (peek().kind != Token::Name) bad();
            const std::string type = next().text;
            header();
            if (type == "MeshNormals") {
                normals.resize(count(3, "normals"));
                for (auto& v : normals) v = {float(number()), float(number()), float(number())};
                const uint32_t nn = count(4, "normal faces");
                if (nn != nf) bad();
                normalFaces.resize(nn);
                for (size_t f = 0; f < normalFaces.size(); ++f) {
                    normalFaces[f].resize(count(1, "corners"));
                    if (normalFaces[f].size() != faces[f].size()) bad();
                    for (auto& i : normalFaces[f]) {
                        i = count();
                        if (i >= normals.size()) bad();
                    }
                }
                expect(Token::Close);
            } else if (type == "MeshTextureCoords") {
                uv.resize(count(2, "texture coordinates"));
                for (auto& c : uv) c = {float(number()), float(number())};
                expect(Token::Close);
            } else if (type == "MeshMaterialList") {
                const uint32_t nm = count();
                faceMaterial.resize(count(1, "face materials"));
                for (auto& i : faceMaterial) {
                    i = count();
                    if (i >= nm) bad();
                }
                while (peek().kind != Token::Close) {
                    if (peek().kind == Token::Open) {
                        next();
                        const Token ref = next();
                        auto it = named_.find(ref.text);
                        if (it == named_.end()) bad();
                        materials.push_back(it->second);
                        expect(Token::Close);
                    } else if (peek().kind == Token::Name && peek().text == "Material") {
                        next();
                        header();
                        materials.push_back(material());
                    } else {
                        bad();
                    }
                }
                expect(Token::Close);
                if (materials.size() != nm) bad();
            } else {
                skipBody();
            }
        }
        expect(Token::Close);

        const uint32_t firstMaterial = uint32_t(out_.materials.size());
        if (materials.empty()) {
            XFileMaterial plain;
            plain.material.Diffuse = {1, 1, 1, 1};
            materials.push_back(plain);
        }
        out_.materials.insert(out_.materials.end(), materials.begin(), materials.end());

        // Without normals in the file, each position gets the average of its faces' normals.
        std::vector<D3DVECTOR> averaged;
        if (normalFaces.empty()) {
            averaged.assign(nv, D3DVECTOR{});
            for (const auto& f : faces)
                for (size_t k = 1; k + 1 < f.size(); ++k) {
                    const D3DVECTOR& a = positions[f[0]];
                    const D3DVECTOR n = D3DXVec3Cross(D3DXVec3Subtract(positions[f[k]], a),
                                                      D3DXVec3Subtract(positions[f[k + 1]], a));
                    for (uint32_t i : {f[0], f[k], f[k + 1]})
                        averaged[i] = {averaged[i].x + n.x, averaged[i].y + n.y, averaged[i].z + n.z};
                }
        }

        std::map<std::pair<uint32_t, uint32_t>, uint32_t> made;  // (position, normal) to vertex
        const auto vertexOf = [&](uint32_t pos, uint32_t nrm) {
            const auto key = std::make_pair(pos, nrm);
            if (auto it = made.find(key); it != made.end()) return it->second;
            const D3DVECTOR p = D3DXVec3TransformCoord(positions[pos], transform);
            const D3DVECTOR source = normalFaces.empty() ? averaged[pos] : normals[nrm];
            const D3DVECTOR n = D3DXVec3Normalize(D3DXVec3TransformNormal(source, transform));
            const auto c = pos < uv.size() ? uv[pos] : std::array<float, 2>{0, 0};
            out_.vertices.push_back(LitVertex{p.x, p.y, p.z, n.x, n.y, n.z, c[0], c[1]});
            const uint32_t index = uint32_t(out_.vertices.size() - 1);
            made.emplace(key, index);
            return index;
        };
        for (size_t f = 0; f < faces.size(); ++f) {
            const uint32_t mat = faceMaterial.empty() ? 0
                                 : f < faceMaterial.size() ? faceMaterial[f]
                                                           : faceMaterial.back();
            for (size_t k = 1; k + 1 < faces[f].size(); ++k) {
                for (size_t corner : {size_t(0), k, k + 1}) {
                    const uint32_t nrm = normalFaces.empty() ? 0 : normalFaces[f][corner];
                    out_.indices.push_back(vertexOf(faces[f][corner], nrm));
                }
                out_.attributes.push_back(firstMaterial + mat);
            }
        }
    }

    std::vector<Token> t_;
    size_t p_ = 0;
    int depth_ = 0;
    std::map<std::string, XFileMaterial> named_;
    XFileMesh out_;
};

}  // namespace

namespace XFileReader {

XFileMesh parse(const std::string& text) {
    // "xof 0303txt 0032": the magic word, the version, the format and the float size.
    if (text.size() < 16 || text.compare(0, 4, "xof ") != 0 || text.compare(8, 4, "txt ") != 0) bad();
    return Parser(tokenize(text, 16)).run();
}

XFileMesh read(const std::string& path) {
    const auto onDisk = kvr::path::resolveExisting(path);
    if (!onDisk) bad();
    std::string text;
    try {
        text = kvr::rt::readFileBytes(onDisk->string());
    } catch (...) {
        bad();
    }
    return parse(text);
}

}  // namespace XFileReader
