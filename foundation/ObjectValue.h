#pragma once
// The untyped value of the lists and collections: a plain value (empty,
// number, text, date), a reference to an object (shared, never copied; it
// may be empty), or an array of such values. Copying a value copies plain
// values and arrays and shares the objects.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "RtError.h"
#include "Variant.h"

namespace kvr {

// An object that a value can refer to.
class Object {
public:
    virtual ~Object() = default;
    // The object's text form (its "str" member); an object without one
    // raises 438 (the object does not support the member).
    virtual std::string str() const { rt::raise(438, "Object doesn't support this property or method"); }
    // The object's default value, when it has one.
    virtual std::optional<rt::Variant> defaultValue() const { return std::nullopt; }
};
using ObjectRef = std::shared_ptr<Object>;

class Value {
public:
    // An empty value.
    Value() = default;
    template <class T>
        requires std::is_constructible_v<rt::Variant, T>
    Value(T&& v) : v_(rt::Variant(std::forward<T>(v))) {}
    // A reference to an object (an empty reference when null).
    template <class T>
        requires std::is_base_of_v<Object, T>
    Value(std::shared_ptr<T> obj) : v_(ObjectRef(std::move(obj))) {}
    // An empty object reference.
    static Value nothing() { return Value(ObjectRef()); }
    // An array of values; an empty vector is an array never dimensioned.
    static Value array(std::vector<Value> elements) {
        Value r;
        r.v_ = Array{std::move(elements)};
        return r;
    }

    bool isObject() const { return std::holds_alternative<ObjectRef>(v_); }
    bool isArray() const { return std::holds_alternative<Array>(v_); }
    bool isPlain() const { return std::holds_alternative<rt::Variant>(v_); }
    // True for an empty plain value (a slot never stored to).
    bool isEmpty() const { return isPlain() && plain().isEmpty(); }

    // The plain value; raises type mismatch (13) for objects and arrays.
    const rt::Variant& plain() const {
        if (!isPlain()) rt::raise(rt::TypeMismatch);
        return std::get<rt::Variant>(v_);
    }
    // The object referred to (null for an empty reference); 13 for other values.
    const ObjectRef& object() const {
        if (!isObject()) rt::raise(rt::TypeMismatch);
        return std::get<ObjectRef>(v_);
    }
    // The elements of an array; 13 for other values.
    const std::vector<Value>& elements() const {
        if (!isArray()) rt::raise(rt::TypeMismatch);
        return std::get<Array>(v_).elements;
    }

private:
    struct Array {
        std::vector<Value> elements;
    };
    std::variant<rt::Variant, ObjectRef, Array> v_;
};

}  // namespace kvr
