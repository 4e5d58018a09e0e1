"""Reads vrqctl --json output with a parser vrqctl does not share: every line
must be exactly one JSON document (no duplicate keys, no NaN or Infinity)
that the shipped schema accepts. Prints each document flat, one scalar a
line, keyed by its line number and path:
    0:result.parameters[3].name="TRIGGER POLARITY"
Exits 1 with the reason on standard error when a line fails."""
import json
import sys

import jsonschema


def unique(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("a key twice")
    return dict(pairs)


def refuse(name):
    raise ValueError(name)


def walk(path, value, out):
    if isinstance(value, dict):
        if not value:
            out.append(path + "={}")
        for key, item in value.items():
            walk(path + "." + key if path else key, item, out)
    elif isinstance(value, list):
        if not value:
            out.append(path + "=[]")
        for index, item in enumerate(value):
            walk(path + "[" + str(index) + "]", item, out)
    else:
        out.append(path + "=" + json.dumps(value, ensure_ascii=False))


def main(schema_path, answers_path):
    with open(schema_path, encoding="utf-8") as source:
        schema = json.load(source)
    validator = jsonschema.Draft202012Validator(schema)
    with open(answers_path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    if lines[-1] != "":
        sys.exit("the output does not end with a newline")
    out = []
    for number, line in enumerate(lines[:-1]):
        try:
            document = json.loads(line, object_pairs_hook=unique, parse_constant=refuse)
        except ValueError as problem:
            sys.exit("line %d is no JSON document: %s\n%s" % (number, problem, line))
        errors = sorted(validator.iter_errors(document), key=str)
        if errors:
            sys.exit("line %d breaks the schema: %s\n%s" % (number, errors[0].message, line))
        flat = []
        walk("", document, flat)
        out.extend("%d:%s" % (number, entry) for entry in flat)
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
