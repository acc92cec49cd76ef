// Walking a DXF drawing into CAD entities: see CadSource.h. The geometry of
// the finished entities (world coordinates, boxes) is CadGeometry.cpp's.
#include "CadSource.h"

#include <cmath>
#include <numbers>

#include "CadSourceWalk.h"
#include "AtomicWrite.h"
#include "Lib_Autocad.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace kvr::cad {

void CadBox::addBox(const CadBox& b) {
    if (b.empty()) return;
    add(b.min);
    add(b.max);
}

void CadEntity::clear() {
    // Texts and lists keep their storage; everything else starts afresh.
    auto keep = [](auto& v) { v.clear(); };
    keep(type), keep(className), keep(handle), keep(layer), keep(linetype), keep(blockName);
    keep(vertices), keep(bulges), keep(fitPoints), keep(controlPoints);
    keep(text), keep(styleName), keep(prompt), keep(tag), keep(blockRef), keep(attributes);
    colourNumber = 256;
    trueColour = -1;
    lineWeight = -1;
    normal = {0, 0, 1};
    space = CadSpace::Model;
    line = 0;
    box = CadBox{};
    start = end = position = {};
    radius = startAngle = endAngle = arcLength = 0;
    closed = false;
    elevation = 0;
    flags = 0;
    corners = {};
    width = height = 0;
    mode = 0;
    majorAxis = minorAxis = {};
    majorRadius = minorRadius = ratio = 0;
    textHeight = rotation = referenceWidth = 0;
    scaleX = scaleY = scaleZ = unitFactor = 1;
    hasAttributes = false;
}

bool CadSource::isDwg(const std::string& path, std::string_view firstBytes) {
    const std::string name = kvr::rt::LCase(path);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".dwg") == 0) return true;
    // A DWG drawing begins with its version ("AC1015", "AC1032"; the oldest
    // "AC1.2") and binary data. No DXF begins so: a text drawing's first
    // line is a group code, a binary one's the binary sentinel.
    return firstBytes.size() >= 6 && firstBytes.substr(0, 3) == "AC1";
}

std::string CadSource::dwgMessage(const std::string& path) {
    return path + " is a DWG drawing, which this program cannot read. Save the drawing as DXF in the CAD "
                  "program that made it, and open the DXF file.";
}

CadSource CadSource::open(const std::string& path) {
    std::string bytes;
    if (const int err = kvr::io::readWholeFile(path, bytes)) kvr::rt::raiseFromErrno(err);
    if (isDwg(path, std::string_view(bytes).substr(0, 16))) kvr::rt::raise(kvr::rt::InvalidCall, dwgMessage(path));
    return CadSource(std::move(bytes), path);
}

CadSource::CadSource(std::string bytes, std::string fileName) : bytes_(std::move(bytes)), fileName_(std::move(fileName)) {}

bool CadSource::binary() const { return std::string_view(bytes_).substr(0, 22) == kvr::dxf::BinarySentinel; }

const CadBlockDefinition* CadSource::block(std::string_view name) const {
    for (; indexedBlocks_ < blocks_.size(); ++indexedBlocks_)
        blockIndex_.emplace(kvr::rt::LCase(blocks_[indexedBlocks_].name), indexedBlocks_);
    const auto it = blockIndex_.find(kvr::rt::LCase(name));
    return it == blockIndex_.end() ? nullptr : &blocks_[it->second];
}

const CadLayerEntry* CadSource::layer(std::string_view name) const {
    for (const CadLayerEntry& l : layers_)
        if (kvr::rt::equalsNoCase(l.name, name)) return &l;
    return nullptr;
}

int32_t rgbOf(int16_t colourNumber, int32_t trueColour) {
    int32_t rgb;
    if (trueColour >= 0)
        rgb = ((trueColour >> 16) & 0xFF) | (trueColour & 0xFF00) | ((trueColour & 0xFF) << 16);
    else
        rgb = Lib_Autocad::AciToRgb(int16_t(std::abs(colourNumber)));
    return rgb == 0xFFFFFF ? 0 : rgb;
}

int32_t CadSource::entityColour(const CadEntity& e) const {
    if (e.trueColour < 0 && e.colourNumber == 256) {
        const CadLayerEntry* l = layer(e.layer);
        return l ? rgbOf(l->colourNumber, l->trueColour) : 0;
    }
    return rgbOf(e.colourNumber, e.trueColour);
}

// ---------------------------------------------------------------------------

bool CadSource::read(const std::function<void(const CadEntity&)>& onEntity) { return readWith(&onEntity, nullptr); }

bool CadSource::walk(const std::function<void(const CadWalkEntity&)>& onEntity) { return readWith(nullptr, &onEntity); }

std::string_view CadWalkEntity::type() const { return whole_ ? std::string_view(whole_->type) : walk_->type_; }
int64_t CadWalkEntity::line() const { return whole_ ? whole_->line : walk_->line_; }
CadSpace CadWalkEntity::space() const { return whole_ ? whole_->space : walk_->probe_.space; }
std::string_view CadWalkEntity::blockName() const {
    return whole_ ? std::string_view(whole_->blockName) : walk_->blockName_;
}
const CadEntity& CadWalkEntity::entity() const { return whole_ ? *whole_ : walk_->made(); }

bool CadSource::readWith(const std::function<void(const CadEntity&)>* whole,
                         const std::function<void(const CadWalkEntity&)>* walked) {
    layers_.clear();
    linetypes_.clear();
    styles_.clear();
    blocks_.clear();
    blockIndex_.clear();
    indexedBlocks_ = 0;
    blockBoxes_.clear();
    boxing_.clear();
    insUnits_ = 0;
    tileMode_ = 1;
    layouts_.clear();
    activeLayout_.clear();
    proxyObjects_.clear();
    Walk walk(*this, whole, walked);
    walking_ = &walk;
    struct Walking {
        const Walk*& w;
        ~Walking() { w = nullptr; }
    } walking{walking_};
    const bool done = walk.run();
    walk.finishLinetypes();
    for (const auto& [name, units] : walk.blockRecords_)
        for (CadBlockDefinition& b : blocks_)
            if (kvr::rt::equalsNoCase(b.name, name)) b.units = units;
    for (CadBlockDefinition& b : blocks_)
        for (CadEntity& e : b.entities) finishBox(e, 1);
    // The active layout: the one of the model space block while the tile
    // mode is on, else the one of the paper space block; a drawing without
    // block record handles goes by the model layout's name.
    const std::string activeBlock = tileMode_ != 0 ? "*model_space" : "*paper_space";
    for (const CadLayoutEntry& l : layouts_) {
        bool active = false;
        for (size_t i = 0; i < walk.blockRecordHandles_.size() && i < walk.blockRecords_.size(); ++i)
            if (!l.blockRecordHandle.empty() && walk.blockRecordHandles_[i] == l.blockRecordHandle)
                active = kvr::rt::LCase(walk.blockRecords_[i].first) == activeBlock;
        if (l.blockRecordHandle.empty() || walk.blockRecordHandles_.empty())
            active = kvr::rt::equalsNoCase(l.name, "Model") == (tileMode_ != 0);
        if (active) {
            activeLayout_ = l.name;
            break;
        }
    }
    return done;
}

size_t CadSource::bytesRead() const { return walking_ ? walking_->r_.bytesRead() : 0; }

bool CadSource::readAll() {
    entities_.clear();
    return read([this](const CadEntity& e) { entities_.push_back(e); });
}

}  // namespace kvr::cad
