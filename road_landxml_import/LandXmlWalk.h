#pragma once
// Walking a LandXML document's element children (text, comments and other
// nodes are passed over).
#include <pugixml.hpp>

namespace LandXmlText {

template <class F>
void forEachElement(const pugi::xml_node& parent, F&& f) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) f(n);
}

}  // namespace LandXmlText
