// Creation and screen start of the controller, the options panel and the app-shell actions.
#include "core/groovebox_engine.h"

namespace wf
{
namespace
{
[[maybe_unused]] constexpr const char* kPromoAppA = WUBFORGE_PROMO_APP_A_URL;
[[maybe_unused]] constexpr const char* kPromoAppB = WUBFORGE_PROMO_APP_B_URL;
[[maybe_unused]] constexpr const char* kReview = WUBFORGE_REVIEW_URL;
} // namespace
} // namespace wf
