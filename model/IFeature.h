#pragma once
// What every feature object tells the rest of the program: its feature code
// and the symbol (point) or line-style (line) name of its definition.
#include <string>

class IFeature {
public:
    virtual ~IFeature() = default;
    virtual std::string IFeature_FieldCode() const = 0;
    virtual void setIFeature_FieldCode(const std::string& code) = 0;
    virtual std::string IFeature_CodeReference() const = 0;
    virtual void setIFeature_CodeReference(const std::string& name) = 0;
};
