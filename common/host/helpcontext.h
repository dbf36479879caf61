#pragma once

/// Help topics of the windows: each window names its topic in the property "HelpContextID",
/// and F1 opens the help file at the anchor "ctx" + that number.
namespace helpcontext {
constexpr int Contents = 0;
constexpr int Banks = 1014;
constexpr int SentDeclarations = 1015;
constexpr int SavedDeclarations = 1016;
constexpr int DeudaTributaria = 1018;
constexpr int Identification = 1020;
constexpr int Perception = 1021;
constexpr int Subject = 1022;
constexpr int PerceptionReceipt = 1023;
constexpr int PaymentVoucher = 1024;
constexpr int Import = 1025;
} // namespace helpcontext

/// The property through which a window names its help topic.
inline constexpr char HelpContextProperty[] = "HelpContextID";
