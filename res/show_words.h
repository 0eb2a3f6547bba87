#pragma once
// What the show says when its last frame has gone, before the pause. The program keeps it
// scrambled (app/closing_message.cpp); starshow-make's web page shows it as it is.

inline constexpr char kClosingMessage[] = "That was Starshow. Thanks for watching!\n";
