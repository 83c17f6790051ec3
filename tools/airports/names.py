# SPDX-FileCopyrightText: 2026 The Meridel developers
# SPDX-License-Identifier: MIT
"""Names as the table writes them: ASCII text, cities, short airport names for cities with
several airports, states and provinces, and country names."""
import re
import unicodedata


US_STATES = {
    "Alabama": "AL", "Alaska": "AK", "Arizona": "AZ", "Arkansas": "AR", "California": "CA",
    "Colorado": "CO", "Connecticut": "CT", "Delaware": "DE", "District of Columbia": "DC",
    "Florida": "FL", "Georgia": "GA", "Hawaii": "HI", "Idaho": "ID", "Illinois": "IL",
    "Indiana": "IN", "Iowa": "IA", "Kansas": "KS", "Kentucky": "KY", "Louisiana": "LA",
    "Maine": "ME", "Maryland": "MD", "Massachusetts": "MA", "Michigan": "MI",
    "Minnesota": "MN", "Mississippi": "MS", "Missouri": "MO", "Montana": "MT",
    "Nebraska": "NE", "Nevada": "NV", "New Hampshire": "NH", "New Jersey": "NJ",
    "New Mexico": "NM", "New York": "NY", "North Carolina": "NC", "North Dakota": "ND",
    "Ohio": "OH", "Oklahoma": "OK", "Oregon": "OR", "Pennsylvania": "PA",
    "Rhode Island": "RI", "South Carolina": "SC", "South Dakota": "SD", "Tennessee": "TN",
    "Texas": "TX", "Utah": "UT", "Vermont": "VT", "Virginia": "VA", "Washington": "WA",
    "West Virginia": "WV", "Wisconsin": "WI", "Wyoming": "WY",
}
CA_PROVINCES = {
    "Alberta": "AB", "British Columbia": "BC", "Manitoba": "MB", "New Brunswick": "NB",
    "Newfoundland and Labrador": "NL", "Newfoundland": "NL", "Labrador": "NL",
    "Nova Scotia": "NS", "Ontario": "ON", "Prince Edward Island": "PE", "Quebec": "QC",
    "Québec": "QC", "Saskatchewan": "SK", "Northwest Territories": "NT", "Nunavut": "NU",
    "Yukon": "YT", "Yukon Territory": "YT",
}
AU_STATES = {
    "New South Wales": "NSW", "Victoria": "VIC", "Queensland": "QLD",
    "South Australia": "SA", "Western Australia": "WA", "Tasmania": "TAS",
    "Northern Territory": "NT", "Australian Capital Territory": "ACT",
}
# Zones that lie in one state or province only; the last resort for a missing state.
ZONE_STATES = {
    "America/Anchorage": "AK", "America/Juneau": "AK", "America/Sitka": "AK",
    "America/Nome": "AK", "America/Yakutat": "AK", "America/Metlakatla": "AK",
    "America/Adak": "AK", "Pacific/Honolulu": "HI", "America/Phoenix": "AZ",
    "America/Boise": "ID", "America/Detroit": "MI", "America/Menominee": "MI",
    "America/Indiana/Indianapolis": "IN", "America/Indiana/Knox": "IN",
    "America/Indiana/Marengo": "IN", "America/Indiana/Petersburg": "IN",
    "America/Indiana/Tell_City": "IN", "America/Indiana/Vevay": "IN",
    "America/Indiana/Vincennes": "IN", "America/Indiana/Winamac": "IN",
    "America/Kentucky/Louisville": "KY", "America/Kentucky/Monticello": "KY",
    "America/North_Dakota/Beulah": "ND", "America/North_Dakota/Center": "ND",
    "America/North_Dakota/New_Salem": "ND",
    "America/St_Johns": "NL", "America/Goose_Bay": "NL", "America/Glace_Bay": "NS",
    "America/Moncton": "NB", "America/Regina": "SK", "America/Swift_Current": "SK",
    "America/Whitehorse": "YT", "America/Dawson": "YT", "America/Iqaluit": "NU",
    "America/Rankin_Inlet": "NU", "America/Cambridge_Bay": "NU", "America/Inuvik": "NT",
    "America/Creston": "BC", "America/Dawson_Creek": "BC", "America/Fort_Nelson": "BC",
}
AU_ZONE_STATES = {
    "Australia/Adelaide": "SA", "Australia/Hobart": "TAS", "Australia/Darwin": "NT",
    "Australia/Perth": "WA", "Australia/Brisbane": "QLD", "Australia/Lindeman": "QLD",
    "Australia/Melbourne": "VIC", "Australia/Sydney": "NSW", "Australia/Eucla": "WA",
    "Australia/Broken_Hill": "NSW",
}
STATE_STYLE = {"US": US_STATES, "CA": CA_PROVINCES, "AU": AU_STATES}


# Country names where OpenFlights has none (or an unusable one).
COUNTRY_NAMES = {
    "SJ": "Svalbard", "AX": "Aland Islands",
    "BQ": "Bonaire", "CW": "Curacao", "SX": "Sint Maarten", "MF": "Saint Martin",
    "BL": "Saint Barthelemy", "XK": "Kosovo", "SS": "South Sudan", "GS": "South Georgia",
    "UM": "United States Minor Outlying Islands", "TF": "French Southern Territories",
    "CD": "Congo (Kinshasa)", "CG": "Congo (Brazzaville)",
    # today's names where OpenFlights keeps an old one
    "MM": "Myanmar", "SZ": "Eswatini", "MK": "North Macedonia",
}


ASCII_FOLD = str.maketrans({
    "ø": "o", "Ø": "O", "æ": "ae", "Æ": "AE", "ß": "ss", "ł": "l", "Ł": "L", "đ": "d",
    "Đ": "D", "ð": "d", "Ð": "D", "þ": "th", "Þ": "Th", "ı": "i", "œ": "oe", "Œ": "OE",
    "‘": "'", "’": "'", "ʻ": "'", "ʼ": "'", "`": "'", "´": "'", "“": '"', "”": '"',
    "–": "-", "—": "-", "\u00a0": " ",
})


def ascii_text(text):
    text = (text or "").replace("\\", "").translate(ASCII_FOLD)
    text = unicodedata.normalize("NFKD", text)
    text = "".join(ch for ch in text if not unicodedata.combining(ch))
    text = "".join(ch for ch in text if ch.isascii() and ch.isprintable())
    return re.sub(r"\s+", " ", text).strip()


PARTICLES = {"au", "aux", "de", "des", "du", "la", "le", "les", "sur", "en", "on", "i", "na",
             "upon", "am", "an", "der", "di", "da", "do", "y", "et", "lo", "sous", "les"}


def clean_city(text):
    text = ascii_text(text)
    if text.isupper() and len(text) > 3:
        text = " ".join(w.capitalize() for w in text.split(" "))
    # "Port-au-prince" -> "Port-au-Prince": capitals after hyphens and slashes
    parts = re.split(r"([-/])", text)
    for i in range(2, len(parts), 2):
        word = parts[i]
        particle = word.lower() in PARTICLES and i + 1 < len(parts) and parts[i + 1] == "-"
        if word[:1].islower() and not particle:
            parts[i] = word[0].upper() + word[1:]
    text = "".join(parts)
    text = re.sub(r"\s+(Intl|International|Airport|Airfield)$", "", text)
    return text


AIRPORT_WORDS = {"airport", "international", "intl", "regional", "aerodrome", "airstrip",
                 "airfield", "domestic", "municipal", "aeroporto", "aeropuerto", "aeroport",
                 "airpark", "lufthavn", "flughafen", "flygplats", "lentoasema", "lotnisko",
                 "havalimani", "aeroporti", "letiste", "luchthaven", "aerodromo"}
FILLER_WORDS = {"de", "del", "la", "le", "do", "da", "the", "of", "and", "at", "y", "e", "&"}


def short_airport_name(name, city):
    """A short name for the parentheses after a city with several airports ("" if none)."""
    name = ascii_text(name)
    name = re.sub(r"\([^)]*\)", " ", name)
    name = re.sub(r"(?i)\bsea ?plane base\b", "SPB", name)
    name = re.sub(r"(?i)\bair force base\b", "AFB", name)
    city_words = {w.lower() for w in re.split(r"[^A-Za-z0-9']+", city) if w}
    kept = []
    for token in re.split(r"[\s/,]+", name):
        parts = [p for p in token.split("-") if p and p.lower().strip(".'") not in city_words]
        token = "-".join(parts)
        bare = token.lower().strip(".'")
        if not bare or bare in AIRPORT_WORDS or "sea" in bare:
            continue
        kept.append(token)
    while kept and kept[-1].lower() in FILLER_WORDS:
        kept.pop()
    while kept and kept[0].lower() in ("the", "of", "and", "at", "&"):
        kept.pop(0)
    return " ".join(kept)


def fallback_airport_name(name, city):
    """For an airport whose name is only its city: the kind of airport ("Intl", "Regional")."""
    words = [w.lower() for w in re.split(r"[^A-Za-z]+", ascii_text(name)) if w]
    for word, short in (("international", "Intl"), ("regional", "Regional"),
                        ("municipal", "Municipal"), ("domestic", "Domestic"),
                        ("airpark", "Airpark"), ("airfield", "Airfield")):
        if word in words:
            return short
    return ""


def city_from_name(name):
    """The place in an airport's name, for airports that no source gives a city."""
    name = re.sub(r"\([^)]*\)", " ", ascii_text(name))
    words = [w for w in name.split(" ") if w]
    while words and words[-1].lower().strip(".") in AIRPORT_WORDS | {"airbase", "heliport", "spb"}:
        words.pop()
    if len(words) > 1 and words[-1].lower() in ("international", "regional", "municipal"):
        words.pop()
    return " ".join(words)


def fit(text, room):
    """Cuts text at a word boundary so that it fits room bytes."""
    if len(text.encode("utf-8")) <= room:
        return text
    words = text.split(" ")
    while words and len(" ".join(words).encode("utf-8")) > room:
        words.pop()
    return " ".join(words) if words else text.encode("utf-8")[:room].decode("utf-8", "ignore")
