#pragma once
// The fields of a block reference's attribute as the block code and the CAD
// XML cache read and set them, over whichever attribute record the entity
// record keeps (the reader's attribute reference, or the attribute class
// with its tag, text, layer, typeface and insertion point).
#include <cstdint>
#include <string>

#include "Lib_CADLayers.h"
#include "RtNumber.h"

namespace CadBlockAttributeFields {

template <class A>
concept ClassicAttribute = requires(A a) {
    a.AttName;
    a.p_Font;
};

template <class A>
std::string tag(const A& a) {
    if constexpr (ClassicAttribute<A>) return a.AttName;
    else return a.TagString;
}
template <class A>
std::string text(const A& a) {
    if constexpr (ClassicAttribute<A>) return a.Text;
    else return a.TextString;
}
template <class A>
std::string layer(const A& a) {
    if constexpr (ClassicAttribute<A>) return a.Layer();
    else return a.Layer;
}
template <class A>
std::string layerKey(const A& a) {
    if constexpr (ClassicAttribute<A>) return a.LayerKey;
    else return Lib_CADLayers::GenerateLayerKey(a.Layer);
}
template <class A>
std::string font(const A& a) {
    if constexpr (ClassicAttribute<A>) return a.p_Font;
    else return a.StyleName;
}
template <class A>
double size(const A& a) {
    if constexpr (ClassicAttribute<A>) return a.p_Size;
    else return a.Height;
}
template <class A>
double rotation(const A& a) {
    if constexpr (ClassicAttribute<A>) return a.p_Rotation;
    else return a.Rotation;
}
template <class A>
int32_t colour(const A& a) {
    if constexpr (ClassicAttribute<A>) return a.p_Colour;
    else return a.TrueColor;
}
// Insertion point coordinate 0 (X), 1 (Y) or 2 (Z).
template <class A>
double ip(const A& a, int i) {
    if constexpr (ClassicAttribute<A>) return a.Ip(int16_t(i));
    else return i == 0 ? a.InsertionPoint.x : i == 1 ? a.InsertionPoint.y : a.InsertionPoint.z;
}

template <class A>
void set(A& a, const std::string& tagText, const std::string& layerName, double x, double y, double z,
         const std::string& valueText, double height, const std::string& typeface, double angle, int32_t rgb) {
    if constexpr (ClassicAttribute<A>) {
        a.AttName = tagText;
        a.setLayer(layerName);
        a.setIp(0, x);
        a.setIp(1, y);
        a.setIp(2, z);
        a.Text = valueText;
        a.p_Size = height;
        a.p_Font = typeface;
        a.p_Rotation = angle;
        a.p_Colour = rgb;
    } else {
        a.TagString = tagText;
        a.Layer = layerName;
        a.InsertionPoint = {x, y, z};
        a.TextString = valueText;
        a.Height = height;
        a.StyleName = typeface;
        a.Rotation = angle;
        a.TrueColor = rgb;
    }
}

// The attribute's text as a spot height: true when it is a number (its
// value into `value`) and, with `checkLimits`, within the limits; `value`
// is left alone when the text is not a number.
template <class A>
bool spotHeight(const A& a, double& value, bool checkLimits, double minVal, double maxVal) {
    if constexpr (requires { a.IsAttribute_SpotHight(value, checkLimits, minVal, maxVal); }) {
        return a.IsAttribute_SpotHight(value, checkLimits, minVal, maxVal);
    } else {
        const std::string t = text(a);
        if (!kvr::rt::IsNumeric(t)) return false;
        value = kvr::rt::Val(t);
        return !checkLimits || (minVal <= value && value <= maxVal);
    }
}

}  // namespace CadBlockAttributeFields
