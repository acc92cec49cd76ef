#pragma once
// The parameters of one word of a code string ("TREE/S2/H8", "KERB/ST/<NO1>"):
// each sets one value of the word's parameter state; the completion of the
// word's item takes the state and fills what it leaves unset from the
// feature definition.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FeatureItems.h"

namespace feature_Render {

// The state of one word, with its reset values.
struct FeatureCodeParams {
    double bareNumber = 0;
    double size = 0;
    double width = 0;
    float height = 0;
    double rotation = 0;
    double textOffsetX = 0, textOffsetY = 0;
    double textSize = 0;
    double textRotation = 0;
    double carriedTextOffsetX = 0, carriedTextOffsetY = 0;
    int16_t textPlacement = 0;
    bool textEquals = false;
    bool textNC = false;
    std::string annotationText;
    bool annotateX = false, annotateY = false, annotateZ = false;
    int16_t decimalPlaces = -1;  // -1: not given
    std::string texture;
    bool start = false;
    bool close = false;
    bool end = false;
    int16_t curveKind = -1;  // -1: not given
    bool endCurve = false;
    bool closeCurve = false;
    double lPlus = 0;
    double iValue = 0;
    int16_t irValue = 0;
    bool mr = false;
    bool csq = false, dsq = false;
    double rcOffset = 0;
    int16_t shapeKind = 0;  // 1 REC, 2 SQR, 3 C
    double shapeSize = 0;
    std::vector<TemplateOffset> templateOffsets;  // entries 1 to the count
    int32_t templateCount = 0;
};

// What reading the parameters of a word asks of the interpreter.
struct ParameterContext {
    bool lineItem = false;   // the word's item is a line vertex
    int16_t* pointCodeFlag = nullptr;  // set to -1 by NL
    // Full path of the texture picture of that name; empty for none.
    std::function<std::string(const std::string&)> findTexture;
};

// Reads parameters 1 to params.size() - 1 of a word (entry 0 is the code) into
// `state`, in order; a text in angle brackets split at "/" is joined into the
// following entry. Returns the shape kind of the last REC with a size, SQR or
// C with a positive size met (0 for none): the caller converts a point item
// into a shape line with it.
int16_t readParameters(std::vector<std::string>& params, FeatureCodeParams& state, const ParameterContext& ctx);

// The decimal places a number pattern gives: the "0"s right after its first
// ".", else the "0"s at its start (an empty pattern gives 0).
int16_t decimalPlacesOfFormat(const std::string& format);

}  // namespace feature_Render
