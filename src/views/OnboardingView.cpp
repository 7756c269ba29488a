/*
 * Holds the completion callback for its presenter and never calls it itself.
 */
#include "OnboardingView.h"

using namespace Qt::StringLiterals;

OnboardingView::OnboardingView(ServerStore &store, UIState &ui, std::function<void()> onComplete, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_ui(ui)
    , m_onComplete(std::move(onComplete))
{
    setObjectName(u"OnboardingView"_s);
}

// Returns a reference to the member, so a later setOnComplete() changes what it refers to.
const std::function<void()> &OnboardingView::onComplete() const
{
    return m_onComplete;
}

void OnboardingView::setOnComplete(std::function<void()> onComplete)
{
    m_onComplete = std::move(onComplete);
}
