// Fuzz target: registry file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "RegistryStore.h"

// Writes the input as the store file for HKEY_CURRENT_USER, lists the subkeys of SOFTWARE and the
// values under one key, and queries each value. With firstButton clear it also sets a value and
// checks that it reads back, and then it deletes the store.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    kvr::fuzz::writeFile("unused", {});
    const auto store = kvr::reg::storeFile(kvr::reg::HKEY_CURRENT_USER);
    // The store's folder may not exist yet; creating it lets the stream below open the file.
    std::filesystem::create_directories(store.parent_path());
    {
        // The inner scope closes the stream, which flushes the bytes before the first enumeration
        // reads the store.
        std::ofstream out(store, std::ios::binary | std::ios::trunc);
        out.write(in.bytes.data(), static_cast<std::streamsize>(in.bytes.size()));
    }
    std::vector<std::string> names, keys;
    kvr::reg::enumSubkeyNames(kvr::reg::HKEY_CURRENT_USER, "SOFTWARE", keys);
    kvr::reg::enumValueNames(kvr::reg::HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi", names);
    // Each name the enumeration returned is queried with a fresh Data.
    for (const std::string& n : names) {
        kvr::reg::Data d;
        kvr::reg::queryValue(kvr::reg::HKEY_CURRENT_USER, "SOFTWARE\\VOR Ozizuzi", n, d);
    }
    if (!in.firstButton) {
        // A change keeps the store readable: the value set reads back.
        const std::string text = "x";
        // Only a set that returns ERROR_SUCCESS is checked: a failed set passes, but a successful
        // set whose value then fails to query aborts.
        if (kvr::reg::setValue(kvr::reg::HKEY_CURRENT_USER, "SOFTWARE\\T", "v", kvr::reg::REG_SZ, text) == kvr::reg::ERROR_SUCCESS) {
            kvr::reg::Data d;
            if (kvr::reg::queryValue(kvr::reg::HKEY_CURRENT_USER, "SOFTWARE\\T", "v", d) != kvr::reg::ERROR_SUCCESS)
                std::abort();
        }
    }
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing, and removing the store keeps
    // one run's bytes from being read by the next.
    std::filesystem::remove(store, ec);
    return 0;
}
