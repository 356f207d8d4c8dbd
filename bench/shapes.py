"""Field shapes that the benchmark sheets share."""


def signed(k):
    """An integer of one to five digits, with a sign or none, by k."""
    digits = 10 ** (k % 5 + 1)
    value = (k * 7919 + 13) % digits
    return ("-", "+", "")[k % 3] + str(value)
