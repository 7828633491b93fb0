// Easing curves as pure functions of progress t in [0, 1]; each maps 0 to 0 and 1 to 1.
#pragma once

namespace engine::ease {

inline constexpr float kBackOvershoot = 1.70158f;

float rateIn(float t, float rate);     // t^rate
float rateOut(float t, float rate);    // t^(1/rate)
float rateInOut(float t, float rate);  // t<0.5: (2t)^rate/2, else 1-(2-2t)^rate/2
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);

}  // namespace engine::ease
