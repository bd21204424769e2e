/*
 * Empty text is kept as a null pointer, so two copies compare by pointer first and compare bytes
 * only when the strings are distinct.
 */
#include "player/SharedText.h"

SharedText::SharedText(std::string text)
    : m_text(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text)))
{
}

SharedText::SharedText(const char* text)
    : SharedText(std::string(text != nullptr ? text : ""))
{
}

const std::string& SharedText::str() const
{
    // A null text reads as this one static empty string, whose reference stays valid after the
    // call.
    static const std::string none;
    return m_text ? *m_text : none;
}

bool SharedText::operator==(const SharedText& other) const
{
    return m_text == other.m_text || str() == other.str();
}
