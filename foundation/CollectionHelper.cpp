#include "CollectionHelper.h"

#include "Errors.h"
#include "RtError.h"

namespace CollectionHelper {

namespace {

// Fetches the item as the caller would assign it.
void fetch(const KeyedCollection& collection, const std::string& key, bool objectFlag) {
    const kvr::Value& item = collection.Item(key);
    if (objectFlag) {
        if (!item.isObject()) kvr::rt::raise(424, "Object required");
        return;
    }
    if (item.isObject()) {
        const kvr::ObjectRef& obj = item.object();
        if (!obj) kvr::rt::raise(91);
        if (!obj->defaultValue()) kvr::rt::raise(438, "Object doesn't support this property or method");
    }
}

}  // namespace

bool IsInCollection(const std::string& key, const KeyedCollection* collection, bool objectFlag) {
    if (!collection) return false;
    bool absent = false;
    Errors::StepRunner run("Accessing Collection");
    const bool goOn = run.step([&] {
        absent = false;
        try {
            fetch(*collection, key, objectFlag);
        } catch (const kvr::rt::Error& e) {
            if (e.number() != kvr::rt::InvalidCall && e.number() != 438) throw;
            absent = true;
        }
    });
    return goOn && !absent;
}

void writeDxfLine(int16_t, double, double, double, double, double, double, int32_t, const std::string&,
                  const std::string&, kvr::rt::Variant&, const kvr::rt::Variant&, bool, double,
                  const kvr::rt::Variant&) {}

}  // namespace CollectionHelper
