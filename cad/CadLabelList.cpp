/*
 * Keeps point labels in one of two forms, and every read and write checks which form is in use. In
 * the compact form, labels are spans into one shared block of text, with labels too long for a
 * span held apart as strings. After the conversion to a string vector, they are plain strings.
 */
#include "CadLabelList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Lib_DWGImport {

// The block grows to at least double its size and refuses totals of 2^40 characters or more, the
// most a span's 40-bit offset can reach. The returned pointer is the first free character, and the
// caller moves used_ past what it writes.
char* CadLabelList::room(size_t n) {
    if (text_.size() - used_ < n) {
        if (used_ + n >= (uint64_t(1) << 40)) throw std::length_error("label text too long");
        text_.resize(std::max(used_ + n, 2 * text_.size()));
    }
    return text_.data() + used_;
}

CadLabelList::Span CadLabelList::spanOf(std::string_view text) {
    if (text.empty()) return {0, 0};
    // The same text as the last written, or its start (a line's plain label
    // after its "/ST" one), is read from there.
    if (last_.length >= text.size() && last_.length != Long &&
        std::memcmp(text_.data() + last_.offset, text.data(), text.size()) == 0)
        return {last_.offset, text.size()};
    // Texts of at least Long characters do not fit the 24-bit length, so they go to long_ and the
    // span's offset is their index there.
    if (text.size() >= Long) {
        long_.emplace_back(text);
        last_ = {long_.size() - 1, Long};
        return last_;
    }
    const size_t at = used_;
    if (text_.size() - used_ < text.size()) {
        // Copied out first: the text may lie in the block that grows.
        const std::string copy(text);
        std::memcpy(room(copy.size()), copy.data(), copy.size());
    } else {
        std::memcpy(room(text.size()), text.data(), text.size());
    }
    used_ += text.size();
    last_ = {at, text.size()};
    return last_;
}

std::string_view CadLabelList::view(size_t i) const {
    if (plain_) return strings_[i];
    return view(spans_[i]);
}

CadLabelList::Written CadLabelList::write(std::string_view label, size_t stem) {
    // While plain, the block holds the last label alone.
    if (plain_) used_ = 0, long_.clear(), last_ = {0, 0};
    Written w;
    const size_t length = label.size();
    if (length >= Long) {
        w.whole_ = spanOf(label);
        w.stem_ = spanOf(label.substr(0, stem));
        return w;
    }
    // A short label is copied straight into the free room, and take then either reuses the last
    // text or keeps the copy. The stem is clamped so it never runs past the label.
    std::memcpy(labelRoom(length), label.data(), length);
    return take(length, std::min(stem, length));
}

void CadLabelList::putRunPlain(size_t first, size_t count, const Written& label) {
    put(first, label, true);
    for (size_t k = 1; k < count; ++k) strings_[first + k].assign(view(label.stem_));
}

void CadLabelList::set(size_t i, std::string_view text) {
    if (plain_) {
        strings_[i].assign(text);
        return;
    }
    spans_[i] = spanOf(text);
}

void CadLabelList::fill(size_t first, size_t count, std::string_view text) {
    if (plain_) {
        for (size_t k = 0; k < count; ++k) strings_[first + k].assign(text);
        return;
    }
    const Span s = spanOf(text);
    // All the slots share one span, so the text is stored once however many slots take it.
    for (size_t k = 0; k < count; ++k) spans_[first + k] = s;
}

void CadLabelList::copySlot(size_t to, size_t from) {
    // In the compact form only the span is copied, so both slots read the same stored text.
    if (plain_) strings_[to] = strings_[from];
    else spans_[to] = spans_[from];
}

// Example: text "P1/ST" with plain 2 and count 3 gives "P1/ST" in the first slot and "P1" in the
// next two.
void CadLabelList::setRun(size_t first, size_t count, std::string_view text, size_t plain) {
    if (count == 0) return;
    const std::string_view start = text.substr(0, plain);
    if (plain_) {
        strings_[first].assign(text);
        for (size_t k = 1; k < count; ++k) strings_[first + k].assign(start);
        return;
    }
    const Span s = spanOf(text);
    spans_[first] = s;
    if (count == 1) return;
    // The plain label is the start of the one just written.
    const Span p = s.length == Long ? spanOf(start) : Span{s.offset, start.size()};
    std::fill_n(spans_.begin() + std::ptrdiff_t(first + 1), count - 1, p);
}

void CadLabelList::resize(size_t n) {
    if (plain_) strings_.resize(n);
    else if (n <= spans_.size()) spans_.resize(n);
    else growWithZeros(spans_, n);  // new spans empty
}

void CadLabelList::reserve(size_t n) {
    if (plain_) strings_.reserve(n);
    else spans_.reserve(n);
}

void CadLabelList::assign(size_t n, std::string_view text) {
    // Copied first: the text may be one of the labels.
    const std::string copy(text);
    // Whatever form the list was in, it returns to the compact form with an empty block, and every
    // slot shares the one span of the copy.
    plain_ = false;
    strings_ = {};
    used_ = 0;
    long_.clear();
    last_ = {0, 0};
    spans_.assign(n, spanOf(copy));
}

void CadLabelList::push_back(std::string_view text) {
    if (plain_) strings_.emplace_back(text);
    else spans_.push_back(spanOf(text));
}

CadLabelList::Ref CadLabelList::at(size_t i) {
    if (i >= size()) throw std::out_of_range("label index out of range");
    return {this, i};
}

CadLabelList::operator std::vector<std::string>&() {
    // Each label is copied out before the block is dropped. Afterwards the list stays plain, and
    // the returned vector may be changed directly until assign.
    if (!plain_) {
        std::vector<std::string> strings;
        strings.reserve(spans_.size());
        for (size_t i = 0; i < spans_.size(); ++i) strings.emplace_back(view(i));
        strings_ = std::move(strings);
        plain_ = true;
        spans_ = {};
        text_ = {};
        used_ = 0;
        long_ = {};
        last_ = {0, 0};
    }
    return strings_;
}

bool operator==(const CadLabelList& a, const CadLabelList& b) {
    // Labels are compared by text, so two lists in different forms can still be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a.view(i) != b.view(i)) return false;
    return true;
}

}  // namespace Lib_DWGImport
