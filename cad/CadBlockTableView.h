#pragma once
// The block definitions of a CAD cache's block table as the CAD drawing, the
// CAD feature codes and the point features of a plan reach blocks: a view by
// layer key, each block drawing itself (with its nested blocks) through the
// registered CAD entity drawing. And the program's CAD tables (the cache
// tables CadBlockTable and CadLinetypeTable) handed to the "CAD_" feature
// codes.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "CadBlockAccess.h"
#include "CadXmlCache.h"

namespace Lib_DWGImport {

class BlockTableView final : public CadBlockTableView {
public:
    // A view of one table, which must outlive the view (null: no blocks).
    explicit BlockTableView(BlockTable* table);
    // A view of whatever table `source` gives at each lookup (null: no
    // blocks), so it follows a table that is read again or swapped.
    explicit BlockTableView(std::function<BlockTable*()> source);
    ~BlockTableView() override;

    // The block under `key` in the table as it stands; the definition
    // returned stays valid until the next lookup of the same key or the
    // table's blocks change.
    CadBlockDefinition* blockByKey(const std::string& key) override;
    size_t count() const override;
    // A cache's blocks are read from the cache only: both raise invalid call
    // (5) and leave the table as it was.
    void addBlock(const std::string& key, CadBlockDefinition& block) override;
    void clear() override;

private:
    class Block;
    std::function<BlockTable*()> source_;
    std::unordered_map<std::string, std::unique_ptr<Block>> views_;
};

// Hands the program's block table (CadBlockTable, through a view that
// follows it) and linetype table (CadLinetypeTable) to the "CAD_" feature
// codes (setProgramCadTables), so every model's feature build resolves
// "CAD_" codes through whatever CAD tables the program holds: those read from
// a model's cache, or a background model's while it stands in.
void registerProgramCadTables();

}  // namespace Lib_DWGImport
