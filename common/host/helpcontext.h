#pragma once

/// Help topics of the windows: each window names its topic in the property "HelpContextID",
/// and F1 opens the help file at the anchor "ctx" + that number.
namespace helpcontext {
constexpr int Contents = 0;
constexpr int Bancos = 1014;
constexpr int DeclaracionesEnviadas = 1015;
constexpr int DeclaracionesRegistradas = 1016;
constexpr int DeudaTributaria = 1018;
constexpr int Identificacion = 1020;
constexpr int Percepcion = 1021;
constexpr int Sujeto = 1022;
constexpr int ComprobantePercepcion = 1023;
constexpr int ComprobantePago = 1024;
constexpr int Importacion = 1025;
} // namespace helpcontext

/// The property through which a window names its help topic.
inline constexpr char HelpContextProperty[] = "HelpContextID";
