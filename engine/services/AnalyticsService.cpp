/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "engine/services/AnalyticsService.h"

namespace engine {

AnalyticsService::~AnalyticsService() = default;

}  // namespace engine
