#pragma once
// A growable list of untyped values (numbers, texts, object references, other
// lists) in the manner of a dynamic array with a length. Indices count from 0;
// a negative index counts from the end (-1 is the last item). The capacity
// starts at 1 and doubles whenever a store reaches past it; it never shrinks.
// Objects are held by reference, other values as copies. Out-of-range reads
// raise subscript out of range (9).
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "ObjectValue.h"

class CList : public kvr::Object {
public:
    CList() : items_(1) {}

    // The item at the index; a slot at or past `length` but inside the
    // capacity gives what it holds (empty when never stored to).
    kvr::Value item(int32_t index) const;
    // Stores at the index, growing the capacity as needed. A negative index
    // addresses slot length + index and leaves `length` alone; an index at or
    // past length − 1 makes `length` index + 1 (the slots between stay empty).
    void setItem(int32_t index, kvr::Value value);

    int32_t length() const { return length_; }
    int32_t Size() const { return static_cast<int32_t>(items_.size()); }

    // "[" + the items' texts joined by ", " + "]"; an empty list raises 9.
    std::string str() const override;

    // Appends each argument as Add does; returns the list.
    template <class... Args>
    CList& Init(Args&&... values) {
        (Add(kvr::Value(std::forward<Args>(values))), ...);
        return *this;
    }
    // Appends the value at index `length`; returns the list so calls chain.
    CList& Add(kvr::Value value);
    // Inserts the values before the index (a negative index counts from the
    // end, so -1 inserts after the last item); an empty array raises 9.
    CList& insert(int32_t index, const std::vector<kvr::Value>& values);
    // Removes and returns the last item, leaving an empty object reference in
    // its slot; an empty list raises 9.
    kvr::Value removeLast();
    // Adds the text of every item, in order, to a list or combo control.
    template <class Control>
    void toControl(Control& control) const {
        for (int32_t i = 0; i < length_; ++i) control.addItem(QString::fromStdString(itemText(i)));
    }
    // A copy of the whole storage, the slots past `length` included.
    std::vector<kvr::Value> arr() const { return items_; }

private:
    std::string itemText(int32_t index) const;

    std::vector<kvr::Value> items_;
    int32_t length_ = 0;
};
