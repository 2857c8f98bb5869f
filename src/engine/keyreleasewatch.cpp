/*
 * Asks the cancel source to wait for release at construction and destruction; without one, IsDown
 * is false.
 */
#include "engine/engineinterfaces.h"

KeyReleaseWatch::KeyReleaseWatch(ICancelSource* source)
    : m_source(source)
{
    if (m_source != nullptr)
        m_source->WaitForRelease();
}

KeyReleaseWatch::~KeyReleaseWatch()
{
    if (m_source != nullptr)
        m_source->WaitForRelease();
}

bool KeyReleaseWatch::IsDown()
{
    return m_source != nullptr && m_source->IsDown();
}
