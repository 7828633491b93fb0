// Eased actions: the inner interval action sees an eased progress instead of a linear one.
// Call sites read like their curve: EaseBackOut::create(MoveTo::create(1, p)).
#pragma once
#include "engine/scene/actions/action.h"

namespace engine {

enum class EaseType {
  In, Out, InOut,  // with a rate
  ExponentialIn, ExponentialOut, ExponentialInOut,
  SineIn, SineOut, SineInOut,
  BackIn, BackOut, BackInOut,
  BounceIn, BounceOut, BounceInOut,
  ElasticIn, ElasticOut, ElasticInOut,  // with a period
  QuadraticIn, QuadraticOut, QuadraticInOut,
  CubicIn, CubicOut, CubicInOut,
};

// The curve's value at t; param is the rate or the period where the curve takes one.
float easeValue(EaseType type, float param, float t);

class EaseAction : public ActionInterval {
 public:
  static Ref<EaseAction> create(const Ref<ActionInterval>& inner, EaseType type, float param = 0);
  Ref<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  EaseAction(Ref<ActionInterval> inner, EaseType type, float param);
  ActionInterval* getInnerAction() const { return inner_.get(); }

 private:
  Ref<ActionInterval> inner_;
  EaseType type_;
  float param_;
};

#define FLUMO_EASE_WITH_PARAM(Name, Type)                                                   \
  struct Name {                                                                             \
    static Ref<EaseAction> create(const Ref<ActionInterval>& inner, float param) {          \
      return EaseAction::create(inner, EaseType::Type, param);                              \
    }                                                                                       \
  };
#define FLUMO_EASE(Name, Type)                                                              \
  struct Name {                                                                             \
    static Ref<EaseAction> create(const Ref<ActionInterval>& inner) {                       \
      return EaseAction::create(inner, EaseType::Type);                                     \
    }                                                                                       \
  };

FLUMO_EASE_WITH_PARAM(EaseIn, In)
FLUMO_EASE_WITH_PARAM(EaseOut, Out)
FLUMO_EASE_WITH_PARAM(EaseInOut, InOut)
FLUMO_EASE(EaseExponentialIn, ExponentialIn)
FLUMO_EASE(EaseExponentialOut, ExponentialOut)
FLUMO_EASE(EaseExponentialInOut, ExponentialInOut)
FLUMO_EASE(EaseSineIn, SineIn)
FLUMO_EASE(EaseSineOut, SineOut)
FLUMO_EASE(EaseSineInOut, SineInOut)
FLUMO_EASE(EaseBackIn, BackIn)
FLUMO_EASE(EaseBackOut, BackOut)
FLUMO_EASE(EaseBackInOut, BackInOut)
FLUMO_EASE(EaseBounceIn, BounceIn)
FLUMO_EASE(EaseBounceOut, BounceOut)
FLUMO_EASE(EaseBounceInOut, BounceInOut)
FLUMO_EASE(EaseQuadraticActionIn, QuadraticIn)
FLUMO_EASE(EaseQuadraticActionOut, QuadraticOut)
FLUMO_EASE(EaseQuadraticActionInOut, QuadraticInOut)
FLUMO_EASE(EaseCubicActionIn, CubicIn)
FLUMO_EASE(EaseCubicActionOut, CubicOut)
FLUMO_EASE(EaseCubicActionInOut, CubicInOut)

// Elastic curves take a period (0.3 when not given).
struct EaseElasticIn {
  static Ref<EaseAction> create(const Ref<ActionInterval>& inner, float period = 0.3f) {
    return EaseAction::create(inner, EaseType::ElasticIn, period);
  }
};
struct EaseElasticOut {
  static Ref<EaseAction> create(const Ref<ActionInterval>& inner, float period = 0.3f) {
    return EaseAction::create(inner, EaseType::ElasticOut, period);
  }
};
struct EaseElasticInOut {
  static Ref<EaseAction> create(const Ref<ActionInterval>& inner, float period = 0.3f) {
    return EaseAction::create(inner, EaseType::ElasticInOut, period);
  }
};

#undef FLUMO_EASE_WITH_PARAM
#undef FLUMO_EASE

}  // namespace engine
