/*
 * Empty defaults: hit point calls on a plain MySprite change nothing.
 */
#include "SpriteObject/MySprite.h"

void MySprite::subHp(float) {}

void MySprite::addHp(int) {}
